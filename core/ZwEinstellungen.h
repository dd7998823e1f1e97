#pragma once
// The user's program settings: default folders, page and print values of new labels,
// grid, duplicate offset, standard font, installed printer font kits, job
// information level, window placement, print-module lock and the information-field
// captions. Loaded from the registry at construction, saved at destruction, exported
// to and imported from section "Allgemein" of an INI file.
//
// A save writes every value the key lacks or holds with another type than its own, so
// the first run stores the whole key with each value's type, where an administrator
// or a script finds it. Beyond that it writes only the values that differ from what
// this object last read from or wrote to the registry, so that a run that changed
// nothing writes nothing, and another program's changes made meanwhile (a
// configuration import) are not undone. Values loaded from an INI file are all
// written by the next save.

#include "core/PrintDefaults.h"
#include "platform/Types.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class TRegistry;
class TIniFile;


// name, type in memory, stored kind, default. The order is the order of every load and save.
#define TV_SETTINGS_LIST(X)                                                   \
    X(Etikettenpfad, QString, Text, DefaultFolder())                          \
    X(Grafikpfad, QString, Text, DefaultFolder())                             \
    X(GraphVoransicht, bool, Bool, true)                                      \
    X(Druckverfahren, std::uint8_t, Byte, TPrintDefaults::Druckverfahren)                                  \
    X(Druckmodus, std::uint8_t, Byte, TPrintDefaults::Druckmodus)                                      \
    X(Etikettenmaterial, std::uint8_t, Byte, TPrintDefaults::Etikettenmaterial)                               \
    X(Schwaerzung, int, Int, TPrintDefaults::Schwaerzung)                                              \
    X(Druckgeschwindigkeit, std::uint8_t, Byte, TPrintDefaults::Druckgeschwindigkeit)                            \
    X(Vorschubgeschwindigkeit, std::uint8_t, Byte, TPrintDefaults::Vorschubgeschwindigkeit)                         \
    X(Rueckzuggeschwindigkeit, std::uint8_t, Byte, TPrintDefaults::Rueckzuggeschwindigkeit)                         \
    X(EtikettenBreite, double, Double, TPrintDefaults::EtikettenBreite)                                  \
    X(EtikettenHoehe, double, Double, TPrintDefaults::EtikettenHoehe)                                   \
    X(EtikettenRand, double, Double, TPrintDefaults::EtikettenRand)                                    \
    X(EtikettenAbstand, double, Double, TPrintDefaults::EtikettenAbstand)                                 \
    X(NutzenAnzahl, int, Int, 1)                                              \
    X(NutzenVersatz, double, Double, 0.0)                                     \
    X(RasterX, double, Double, 1.0)                                           \
    X(RasterY, double, Double, 1.0)                                           \
    X(RasterEin, bool, Bool, false)                                           \
    X(RasterSichtbar, bool, Bool, false)                                      \
    X(RasterDarstellung, std::uint8_t, Byte, 0)                               \
    X(RasterFarbe, TColor, Int, 0xFF0000)                                     \
    X(DuplikatX, double, Double, TPrintDefaults::DuplikatX)                                         \
    X(DuplikatY, double, Double, TPrintDefaults::DuplikatY)                                         \
    X(StandardFontName, QString, Text, QStringLiteral("Arial"))               \
    X(StandardFontSize, double, Double, 5.0)                                  \
    X(SchriftTriumvirateInstalliert, bool, Bool, false)                       \
    X(SchriftUniversInstalliert, bool, Bool, false)                           \
    X(SchriftCyrillicInstalliert, bool, Bool, false)                          \
    X(DruckInfoLevel, int, Int, 1)                                            \
    X(DialogVorDruck, bool, Bool, true)                                       \
    X(SchneidwerkPause, bool, Bool, false)                                    \
    X(SchneidwerkAnzahl, int, Int, 1)                                         \
    X(DruckerTimeout, int, Int, kDefaultDruckerTimeout)                       \
    X(FensterXPos, int, Int, 0)                                               \
    X(FensterYPos, int, Int, 0)                                               \
    X(FensterBreite, int, Int, 0)                                             \
    X(FensterHoehe, int, Int, 0)                                              \
    X(FensterStatus, int, Int, 0)                                             \
    X(DruckModul, bool, Bool, false)                                          \
    X(DruckModulUnlockPwd, QString, Password, QString())                      \
    X(EtiInfo1Beschreib, QString, Caption, CaptionDefault(1))                 \
    X(EtiInfo2Beschreib, QString, Caption, CaptionDefault(2))                 \
    X(EtiInfo3Beschreib, QString, Caption, CaptionDefault(3))                 \
    X(EtiInfo4Beschreib, QString, Caption, CaptionDefault(4))                 \
    X(EtiInfo5Beschreib, QString, Caption, CaptionDefault(5))

class TZwEinstellungen {
public:
    TZwEinstellungen();
    virtual ~TZwEinstellungen();
    TZwEinstellungen(const TZwEinstellungen&) = delete;
    TZwEinstellungen& operator=(const TZwEinstellungen&) = delete;

    static constexpr const char* kRegistryKey = "SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein";
    static constexpr const char* kIniSection = "Allgemein";
    // How many values the key holds.
#define TV_SETTING_COUNT(name, type, kind, def) +1
    static constexpr std::size_t kValueCount = 0 TV_SETTINGS_LIST(TV_SETTING_COUNT);
#undef TV_SETTING_COUNT

    void LoadFromRegistry();
    void SaveToRegistry();
    bool LoadFromIni(const QString& fileName);
    bool SaveToIni(const QString& fileName);

    // Plain password to stored form and back.
    static QString EncodeUnlockPwd(const QString& plain);
    static QString DecodeUnlockPwd(const QString& stored);
    static QByteArray PadUnlockPwd(const QByteArray& plain);
    static QByteArray UnpadUnlockPwd(const QByteArray& padded);

    // Captions of the information fields in the current language.
    static QString CaptionDefault(int n);
    // The default of both folders: the user's home folder.
    static QString DefaultFolder();
    // Seconds a print job waits for a printer that neither takes data nor reports
    // progress ("DruckerTimeout"; 0 or less means the default of 60).
    static constexpr int kDefaultDruckerTimeout = 60;
    int GetDruckerTimeoutSeconds() const { return m_DruckerTimeout > 0 ? m_DruckerTimeout : kDefaultDruckerTimeout; }

#define TV_SETTING_ACCESS(name, type, kind, def)   \
    type Get##name() const { return m_##name; }    \
    void Set##name(const type& value) { m_##name = value; }
    TV_SETTINGS_LIST(TV_SETTING_ACCESS)
#undef TV_SETTING_ACCESS

private:
    void SetDefaults();

    // The values as the registry holds them for this object; an empty one is written
    // by the next save (stored with a wrong type, or not read from the registry).
    struct TStoredValues {
#define TV_SETTING_STORED(name, type, kind, def) std::optional<type> name;
        TV_SETTINGS_LIST(TV_SETTING_STORED)
#undef TV_SETTING_STORED
    };
    TStoredValues m_Stored;

#define TV_SETTING_MEMBER(name, type, kind, def) type m_##name{};
    TV_SETTINGS_LIST(TV_SETTING_MEMBER)
#undef TV_SETTING_MEMBER
};
