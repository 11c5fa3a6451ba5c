#pragma once
// The window's language: Chinese, in which its texts are written, or English
// from the translation that ships with it. The calculation report and every
// file are the same bytes in both.
#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QSettings;
class QTranslator;

namespace app {

enum class Language { Chinese, English };

// The language a choice saved in the settings names, or else the system's:
// Chinese for a zh locale, English for any other.
Language chosenLanguage(const QSettings& settings, const QLocale& system);
// The language the window's texts are shown in now: the installed translation's.
Language shownLanguage();

// The choice the 语言 menu saves; it takes effect at the next start.
std::optional<Language> savedLanguage(const QSettings& settings);
void saveLanguage(QSettings& settings, Language language);

// The translators of one language, installed on the application while this
// lives: the program's English, or Qt's own Chinese for its standard dialogs
// and buttons (the file dialog, Yes and No). Build it before any window.
class Translators {
public:
    explicit Translators(Language language);
    ~Translators();
    Translators(const Translators&) = delete;
    Translators& operator=(const Translators&) = delete;

    Language language() const { return language_; }

private:
    Language language_;
    QLocale previousLocale_; // the default locale before, given back with the translators
    std::vector<std::unique_ptr<QTranslator>> installed_;
};

} // namespace app
