/*
 * Reads the language number from the registry through one helper called once per root. The helper
 * turns a missing key, a missing value, a wrong type and a number outside 1 to 3 alike into 0, so
 * the caller chooses by testing for 0.
 */
#include "app/LanguageSetting.h"

#include "platform/Registry.h"

namespace {

constexpr const char* kProgramKey = "SOFTWARE\\Zelvorn\\TrivaNTA";
constexpr const char* kLanguageValue = "Language";

// The valid language under one root, 0 when it has none.
int ReadLanguageOf(TRootKey root, QStringList* warnings)
{
    TRegistry reg(root);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kProgramKey)))
        return 0;
    const QString name = QString::fromLatin1(kLanguageValue);
    int language = 0;
    switch (reg.GetDataType(name)) {
    case TRegDataType::rdUnknown:
        break;
    case TRegDataType::rdInteger:
        language = reg.ReadInteger(name);
        break;
    default:
        if (warnings)
            warnings->append(QStringLiteral("Registrierungswert %1 unter %2 hat den falschen Typ; übergangen")
                                 .arg(name, root == TRootKey::HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                                                 : QStringLiteral("HKEY_CURRENT_USER")));
        break;
    }
    reg.CloseKey();
    return language >= 1 && language <= 3 ? language : 0;
}

}  // namespace

int ReadLanguageSetting(QStringList* warnings)
{
    // Both roots are read before choosing, so each wrong type is reported. Machine 3 and user 2
    // give 2; machine 3 and user 7 give 3.
    const int machine = ReadLanguageOf(TRootKey::HKEY_LOCAL_MACHINE, warnings);
    const int user = ReadLanguageOf(TRootKey::HKEY_CURRENT_USER, warnings);
    if (user != 0)
        return user;
    return machine != 0 ? machine : 1;
}
