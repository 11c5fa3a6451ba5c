/*
 * Settles which language the window speaks and switches the application to it. A saved choice wins
 * over the system locale; Translators then sets the default locale and installs the translation
 * files, and its destructor undoes both. shownLanguage asks the installed translation, not the
 * settings, so it can differ from a choice saved since the start.
 */
#include "window/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace app {

namespace {

const QString kLanguageKey = QStringLiteral("language");

} // namespace

// With no translation installed, translate returns the source text, which is not "English", so the
// answer is Chinese.
Language shownLanguage()
{
    // The translation names its own language here.
    return QCoreApplication::translate("TForm1", "中文", "the language the window's texts are in") ==
                   QLatin1String("English")
               ? Language::English
               : Language::Chinese;
}

std::optional<Language> savedLanguage(const QSettings& settings)
{
    const QString saved = settings.value(kLanguageKey).toString();
    if (saved == QLatin1String("zh"))
        return Language::Chinese;
    if (saved == QLatin1String("en"))
        return Language::English;
    return std::nullopt; // never chosen, or a value this version does not know
}

Language chosenLanguage(const QSettings& settings, const QLocale& system)
{
    if (const std::optional<Language> saved = savedLanguage(settings))
        return *saved;
    return system.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

void saveLanguage(QSettings& settings, Language language)
{
    settings.setValue(kLanguageKey, language == Language::Chinese ? QStringLiteral("zh") : QStringLiteral("en"));
}

Translators::Translators(Language language) : language_(language), previousLocale_(QLocale())
{
    // Qt's own widgets (the file dialog's sizes and dates) speak the chosen
    // language too, in the user's region, when it is not the system's.
    const QLocale::Language wanted = language == Language::English ? QLocale::English : QLocale::Chinese;
    // Only the language is replaced: a German system in Austria with English chosen gets English
    // with Austria's territory.
    if (previousLocale_.language() != wanted)
        QLocale::setDefault(QLocale(wanted, previousLocale_.territory()));
    const auto install = [this](const QString& name, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        // installTranslator takes no ownership, so installed_ keeps the translator alive; one that
        // fails to load is dropped and its texts stay untranslated.
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator.get()))
            installed_.push_back(std::move(translator));
    };
    if (language == Language::English)
        install(QStringLiteral("mdof_en"), QStringLiteral(":/i18n"));
    else
        install(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Translators::~Translators()
{
    QLocale::setDefault(previousLocale_);
    for (const auto& translator : installed_)
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace app
