/*
 * Moves the program settings between memory, the current user's registry key and an INI section.
 * Each pass expands TV_SETTINGS_LIST: the C++ type of a setting selects the conversion function,
 * and its Kind says how the value is stored. Construction sets defaults and then loads;
 * destruction saves. m_Stored links the two, since SaveToRegistry compares it with the members to
 * find what changed, and an INI import empties it to force a full write. Passwords pass through
 * the encoding at the end of the file on their way to and from both stores.
 */
#include "core/ZwEinstellungen.h"

#include "core/Base64.h"
#include "core/ProgramMessage.h"
#include "core/RegistryValues.h"
#include "core/SaveAccess.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/RegistryDamage.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

// Needed beside the C++ type because three kinds share QString. Only Password changes how a text
// is converted; Text and Caption are handled alike here.
enum class Kind { Text, Bool, Byte, Int, Double, Password, Caption };

// Reading and writing one value of each stored kind.
template <typename T>
T FromRegistry(TRegistry& reg, const QString& name, Kind kind, const T& def);

template <>
QString FromRegistry<QString>(TRegistry& reg, const QString& name, Kind kind, const QString& def)
{
    const QString text = ReadRegistryString(reg, name, def);
    return kind == Kind::Password ? TZwEinstellungen::DecodeUnlockPwd(text) : text;
}
template <>
bool FromRegistry<bool>(TRegistry& reg, const QString& name, Kind, const bool& def)
{
    return ReadRegistryBool(reg, name, def);
}
template <>
std::uint8_t FromRegistry<std::uint8_t>(TRegistry& reg, const QString& name, Kind, const std::uint8_t& def)
{
    return std::uint8_t(ReadRegistryInteger(reg, name, def) & 0xFF);  // the low byte of the stored integer
}
template <>
int FromRegistry<int>(TRegistry& reg, const QString& name, Kind, const int& def)
{
    return ReadRegistryInteger(reg, name, def);
}
template <>
TColor FromRegistry<TColor>(TRegistry& reg, const QString& name, Kind, const TColor& def)
{
    return TColor(ReadRegistryInteger(reg, name, int(def)));
}
template <>
double FromRegistry<double>(TRegistry& reg, const QString& name, Kind, const double& def)
{
    // Lengths and sizes: a value that is not finite would reach every new label.
    const double value = ReadRegistryFloat(reg, name, def);
    // The exception ends in the catch of this one setting in LoadFromRegistry, so the other
    // settings still load.
    if (!std::isfinite(value))
        throw ERegistryException(QStringLiteral("Value '%1' is not a finite number").arg(name));
    return value;
}

// The overload is chosen by the member's type, so a new type in TV_SETTINGS_LIST needs one here, a
// ToIni, and a specialization of both readers.
void ToRegistry(TRegistry& reg, const QString& name, Kind kind, const QString& v)
{
    reg.WriteString(name, kind == Kind::Password ? TZwEinstellungen::EncodeUnlockPwd(v) : v);
}
void ToRegistry(TRegistry& reg, const QString& name, Kind, bool v) { reg.WriteBool(name, v); }
void ToRegistry(TRegistry& reg, const QString& name, Kind, std::uint8_t v) { reg.WriteInteger(name, v); }
void ToRegistry(TRegistry& reg, const QString& name, Kind, int v) { reg.WriteInteger(name, v); }
void ToRegistry(TRegistry& reg, const QString& name, Kind, TColor v) { reg.WriteInteger(name, int(v)); }
void ToRegistry(TRegistry& reg, const QString& name, Kind, double v) { reg.WriteFloat(name, v); }

// The key holds the value with the type its kind is stored as.
bool Holds(const TRegistry& reg, const QString& name, Kind kind)
{
    // Must agree with what the ToRegistry overloads write: booleans and bytes count as integers,
    // doubles as binary data. A kind matched to the wrong type here would look missing on every
    // save and be written each time.
    switch (kind) {
    case Kind::Text:
    case Kind::Password:
    case Kind::Caption:
        return reg.GetDataType(name) == TRegDataType::rdString;
    case Kind::Bool:
    case Kind::Byte:
    case Kind::Int:
        return reg.GetDataType(name) == TRegDataType::rdInteger;
    case Kind::Double:
        return reg.GetDataType(name) == TRegDataType::rdBinary;
    }
    return false;
}

const QString kSection = QString::fromLatin1(TZwEinstellungen::kIniSection);

template <typename T>
T FromIni(const TIniFile& ini, const QString& name, Kind kind, const T& def);

template <>
QString FromIni<QString>(const TIniFile& ini, const QString& name, Kind kind, const QString& def)
{
    const QString text = ini.ReadString(kSection, name, def);
    return kind == Kind::Password ? TZwEinstellungen::DecodeUnlockPwd(text) : text;
}
template <>
bool FromIni<bool>(const TIniFile& ini, const QString& name, Kind, const bool& def)
{
    return ini.ReadBool(kSection, name, def);
}
template <>
std::uint8_t FromIni<std::uint8_t>(const TIniFile& ini, const QString& name, Kind, const std::uint8_t& def)
{
    // Keeps the low byte only, so 300 in the file becomes 44 and -1 becomes 255.
    return std::uint8_t(ini.ReadInteger(kSection, name, def) & 0xFF);
}
template <>
int FromIni<int>(const TIniFile& ini, const QString& name, Kind, const int& def)
{
    return ini.ReadInteger(kSection, name, def);
}
template <>
TColor FromIni<TColor>(const TIniFile& ini, const QString& name, Kind, const TColor& def)
{
    return TColor(ini.ReadInteger(kSection, name, int(def)));
}
template <>
double FromIni<double>(const TIniFile& ini, const QString& name, Kind, const double& def)
{
    return ini.ReadFloat(kSection, name, def);
}

void ToIni(TIniFile& ini, const QString& name, Kind kind, const QString& v)
{
    ini.WriteString(kSection, name, kind == Kind::Password ? TZwEinstellungen::EncodeUnlockPwd(v) : v);
}
void ToIni(TIniFile& ini, const QString& name, Kind, bool v) { ini.WriteBool(kSection, name, v); }
void ToIni(TIniFile& ini, const QString& name, Kind, std::uint8_t v) { ini.WriteInteger(kSection, name, v); }
void ToIni(TIniFile& ini, const QString& name, Kind, int v) { ini.WriteInteger(kSection, name, v); }
void ToIni(TIniFile& ini, const QString& name, Kind, TColor v) { ini.WriteInteger(kSection, name, int(v)); }
void ToIni(TIniFile& ini, const QString& name, Kind, double v) { ini.WriteFloat(kSection, name, v); }

}  // namespace

QString TZwEinstellungen::DefaultFolder() { return QDir::homePath(); }

QString TZwEinstellungen::CaptionDefault(int n)
{
    // For n = 2 the text key is IDT_ETIINFO2STD. The text is fetched on each call, so a default
    // follows the language in force at that moment.
    return GetTranslatedText(QStringLiteral("IDT_ETIINFO%1STD").arg(n));
}

TZwEinstellungen::TZwEinstellungen()
{
    // Has to come first: LoadFromRegistry returns without touching the members when the key cannot
    // be opened.
    SetDefaults();
    LoadFromRegistry();
}

// Even an object that was never changed can write here, if the key lacks a value or holds one with
// the wrong type.
TZwEinstellungen::~TZwEinstellungen() { SaveToRegistry(); }

void TZwEinstellungen::SetDefaults()
{
#define TV_SETTING_DEFAULT(name, type, kind, def) m_##name = type(def);
    TV_SETTINGS_LIST(TV_SETTING_DEFAULT)
#undef TV_SETTING_DEFAULT
}

void TZwEinstellungen::LoadFromRegistry()
{
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kRegistryKey))) {
        // A missing key holds every default; a damaged store is mended by the next save
        // (which keeps the damaged file aside and tells so).
        m_Stored = TStoredValues();
        // Recording the defaults as stored matters when another program creates the key before the
        // next save: settings still at their default are then left as that program wrote them. For
        // a damaged store the entries stay empty, so every value is due.
        if (!IsRegistryStoreDamaged(TRootKey::HKEY_CURRENT_USER)) {
#define TV_SETTING_MISSING(name, type, kind, def) m_Stored.name = type(def);
            TV_SETTINGS_LIST(TV_SETTING_MISSING)
#undef TV_SETTING_MISSING
        }
        return;
    }
    // A value stored with another type than expected, an integer out of range or a
    // number that is not finite takes its default, with a trace line, instead of
    // stopping the program at start or reaching the labels; the next save mends it.
#define TV_SETTING_LOAD(name, type, kind, def)                                                              \
    try {                                                                                                   \
        m_##name = FromRegistry<type>(reg, QStringLiteral(#name), Kind::kind, type(def));                  \
        m_Stored.name = m_##name;                                                                           \
    } catch (const std::exception& e) {                                                                     \
        m_##name = type(def);                                                                               \
        m_Stored.name.reset();                                                                              \
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Settings"),                                      \
                   QStringLiteral("Registrierungswert %1 ist ungültig (%2); Vorgabe verwendet")             \
                       .arg(QStringLiteral(#name), QString::fromUtf8(e.what())));                           \
    }
    TV_SETTINGS_LIST(TV_SETTING_LOAD)
#undef TV_SETTING_LOAD
    reg.CloseKey();
}

void TZwEinstellungen::SaveToRegistry()
{
    // What the key holds now, looked at without creating it: a value it lacks (a first
    // run, a value removed by hand) or holds with another type is written as well.
    std::array<bool, kValueCount> held{};
    {
        TRegistry reg(TRootKey::HKEY_CURRENT_USER);
        // If the key cannot be opened, held stays false throughout and every value becomes due.
        if (reg.OpenKeyReadOnly(QString::fromLatin1(kRegistryKey))) {
            // The index ties held to the order of TV_SETTINGS_LIST. Each pass below has to expand
            // the same list and advance exactly once per setting, or the flags would belong to the
            // wrong values.
            std::size_t index = 0;
#define TV_SETTING_HELD(name, type, kind, def) held[index++] = Holds(reg, QStringLiteral(#name), Kind::kind);
            TV_SETTINGS_LIST(TV_SETTING_HELD)
#undef TV_SETTING_HELD
            reg.CloseKey();
        }
    }
    bool due = false;
    {
        std::size_t index = 0;
// The order of the operands counts: held[index++] is evaluated first for every setting, whereas a
// leading due would skip the increment once it is true. An empty m_Stored entry compares unequal
// to any value, so it is due as well.
#define TV_SETTING_DUE(name, type, kind, def) due = (!held[index++] || m_Stored.name != m_##name) || due;
        TV_SETTINGS_LIST(TV_SETTING_DUE)
#undef TV_SETTING_DUE
    }
    // Leaves before the key is opened for writing, which would create it.
    if (!due)
        return;
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!reg.OpenKey(QString::fromLatin1(kRegistryKey), true))
        return;
    // m_Stored is updated only after its value was written. When a write throws, the values
    // already done are remembered and the rest stay different, so the next save tries them again.
    // The exception must not get out, because the destructor calls this method and the program
    // would be terminated.
    try {
        std::size_t index = 0;
#define TV_SETTING_SAVE(name, type, kind, def)                              \
    if (!held[index++] || m_Stored.name != m_##name) {                      \
        ToRegistry(reg, QStringLiteral(#name), Kind::kind, m_##name);       \
        m_Stored.name = m_##name;                                           \
    }
        TV_SETTINGS_LIST(TV_SETTING_SAVE)
#undef TV_SETTING_SAVE
    } catch (const std::exception&) {
        // Not writable: nothing is reported, as with a key that cannot be opened.
    }
    reg.CloseKey();
}

bool TZwEinstellungen::LoadFromIni(const QString& fileName)
{
    // A missing file leaves the present settings untouched.
    if (!QFileInfo::exists(fileName))
        return false;
    TIniFile ini(fileName);
#define TV_SETTING_INI_LOAD(name, type, kind, def) \
    m_##name = FromIni<type>(ini, QStringLiteral(#name), Kind::kind, type(def));
    // The fallback handed to each read is the setting's default, not its present value, so a name
    // absent from the file resets that setting.
    TV_SETTINGS_LIST(TV_SETTING_INI_LOAD)
#undef TV_SETTING_INI_LOAD
    // An import replaces the whole configuration: every value is written.
    m_Stored = TStoredValues();
    return true;
}

bool TZwEinstellungen::SaveToIni(const QString& fileName)
{
    TIniFile ini(fileName);
    try {
#define TV_SETTING_INI_SAVE(name, type, kind, def) ToIni(ini, QStringLiteral(#name), Kind::kind, m_##name);
        TV_SETTINGS_LIST(TV_SETTING_INI_SAVE)
#undef TV_SETTING_INI_SAVE
    } catch (const std::exception&) {
        // The text marks the file name with "%s", which QString::arg would not fill, hence the
        // replace.
        const QString text = GetTranslatedText(SaveErrorKey(fileName)).replace(QLatin1String("%s"), fileName);
        ShowProgramMessage(text, TMsgIcon::Warning);
        return false;
    }
    return true;
}

QByteArray TZwEinstellungen::PadUnlockPwd(const QByteArray& plain)
{
    // The same filler as every stored password (it only hides the length).
    QByteArray out = plain;
    AddPasswordFiller(out);
    return out;
}

// Reads the layout back: byte 0 is the leading filler's length plus 40, byte 1 the trailing
// filler's length plus 50, then leading filler, text and trailing filler. With 12 bytes starting
// 43 and 54, lead is 3 and trail 4, so the text starts at 5 and has 12 - 3 - 4 - 2 = 3 bytes.
QByteArray TZwEinstellungen::UnpadUnlockPwd(const QByteArray& padded)
{
    const int length = int(padded.size());
    // Two bytes are the lengths, so anything shorter than three holds no text.
    if (length < 3)
        return QByteArray();
    // The cast makes the result independent of whether plain char is signed on the platform: a
    // byte of 200 counts as -56 everywhere.
    const int lead = int(static_cast<signed char>(padded[0])) - 40;
    const int trail = int(static_cast<signed char>(padded[1])) - 50;
    // The lengths claim more filler than there are bytes. Exact equality passes here and is caught
    // below as a count of 0.
    if (length < lead + trail + 2)
        return QByteArray();
    int start = 2 + lead;
    int count = length - lead - trail - 2;
    // A first byte below 40 gives a negative lead; 37 gives -3 and a start of -1. The count can
    // then exceed the array, which mid() cuts off at the end.
    if (start < 0)
        start = 0;
    if (count < 1 || start >= length)
        return QByteArray();
    return padded.mid(start, count);
}

QString TZwEinstellungen::EncodeUnlockPwd(const QString& plain)
{
    // Padding, scrambling and Base64 are applied in this order and undone in reverse by
    // DecodeUnlockPwd. Base64 comes last so that the scrambled bytes can be stored as text.
    const QByteArray padded = PadUnlockPwd(plain.toUtf8());
    return Base64Encode(XorScramble(padded));
}

QString TZwEinstellungen::DecodeUnlockPwd(const QString& stored)
{
    QByteArray raw;
    // Text that cannot be decoded gives an empty password without an exception, so loading neither
    // traces it nor falls back to the default.
    if (!DecodeStoredBytes(stored, raw))
        return QString();
    // Relies on XorScramble being its own inverse, as the same call serves both directions.
    return QString::fromUtf8(UnpadUnlockPwd(XorScramble(raw)));
}
