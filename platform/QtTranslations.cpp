/*
 * Swaps the translator for Qt's own texts when the language changes, holding at most one installed
 * at a time.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QString QtLanguageSuffix(TTranslator::Language language)
{
    switch (language) {
    case TTranslator::German: return QStringLiteral("de");
    case TTranslator::Russian: return QStringLiteral("ru");
    case TTranslator::English: break;
    }
    return {};
}

}  // namespace

bool InstallQtTranslations(TTranslator::Language language)
{
    // The old translator is taken out before its object is destroyed. This comes before the load,
    // so a failed load leaves none installed.
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString suffix = QtLanguageSuffix(language);
    // English has no suffix: with the old translator gone, Qt shows its built-in texts.
    if (suffix.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + suffix, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The application keeps only a pointer, so the object must live on here.
    installed = std::move(translator);
    return true;
}
