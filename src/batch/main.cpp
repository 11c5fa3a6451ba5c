// mdof-batch: the analysis of the MDOF window from the command line.
#include "batch/batch.h"
#include "platform/file_access.h"
#include "platform/system_locale.h"

#include <iostream>

int main(int argc, char* argv[])
{
    // Numbers use the user's decimal separator, as in the window.
    platform::useSystemDecimalSeparator();
    // Every output the same bytes on every system: LF line ends on Windows too.
    platform::useBinaryStandardStreams();
    std::ios::sync_with_stdio(false);
    return batch::run(platform::programArguments(argc, argv), std::cout, std::cerr);
}
