// mdof-batch: the analysis of the MDOF window from the command line.
#include "app/batch.h"
#include "platform/number_text.h"

#include <QLocale>

#include <iostream>

int main(int argc, char* argv[])
{
    // Numbers use the user's decimal separator, as in the window.
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 128)
        platform::setDecimalSeparator(static_cast<char>(point.at(0).unicode()));
    std::ios::sync_with_stdio(false);
    return batch::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
