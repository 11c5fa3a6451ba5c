// mdof-batch: the analysis of the MDOF window from the command line.
#include "app/batch.h"
#include "platform/system_locale.h"


#include <iostream>

int main(int argc, char* argv[])
{
    // Numbers use the user's decimal separator, as in the window.
    platform::useSystemDecimalSeparator();
    std::ios::sync_with_stdio(false);
    return batch::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
