#pragma once
// The download files of the ten scalable printer fonts (read from "fontinfo.txt"), the
// check that keeps a font file name from carrying printer commands, and the firmware
// tests that tell which commands a printer's firmware understands.

#include <QString>

#include <array>

class TFontinfo {
public:
    static constexpr int kCount = 10;
    // Keys in the order of the font positions 1..10 (identifiers 1..9 and 0).
    static const std::array<const char*, kCount> kKeys;

    // Defaults ("<key>.fnt"), then the lines of "fontinfo.txt" beside the program.
    TFontinfo();
    // The same with the file at path (which may be missing).
    explicit TFontinfo(const QString& path);
    virtual ~TFontinfo();

    QString GetTrin() const { return m_files[0]; }
    QString GetTrii() const { return m_files[1]; }
    QString GetTrib() const { return m_files[2]; }
    QString GetTrij() const { return m_files[3]; }
    QString GetUnin() const { return m_files[4]; }
    QString GetUnii() const { return m_files[5]; }
    QString GetUnib() const { return m_files[6]; }
    QString GetUnij() const { return m_files[7]; }
    QString GetCyriCgt() const { return m_files[8]; }
    QString GetCyriUb() const { return m_files[9]; }
    // The file text of position 0..9 (several names separated by "|").
    QString GetFile(int index) const;

    // Key before the first "|", file text after it; no "|" gives an empty key.
    static void ParseLine(const QString& line, QString& key, QString& fileText);

private:
    void SetDefaults();
    void ReadFile(const QString& path);

    std::array<QString, kCount> m_files;
};

// The program's font file table: the main window's; without a main window (tests,
// tools) one table built on first use and read once.
const TFontinfo& GetProgramFontinfo();

// A plain font file name that may stand in a "^CW" command: letters, digits, "_" and
// "-", one dot and an extension of the same characters.
bool IsPlainFontFileName(const QString& name);

bool FirmwareParseVersion(const QString& firmware, int& major, int& minor, int& patch);
bool FirmwareVersionAtLeast(int minorWanted, int patchWanted, int minor, int patch);
bool FirmwareSupportsAbsoluteDarkness(const QString& firmware);
bool FirmwareSupportsEllipse(const QString& firmware);
bool FirmwareSupportsSerializationField(const QString& firmware);
