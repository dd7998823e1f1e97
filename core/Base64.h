#pragma once
// Base64, the password scrambler and the filler that hides a password's length.
// Stored passwords (database passwords in label files, the print-module password in
// the settings) are: filled, XOR-scrambled with the scrambling key, Base64 text.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// An owning byte buffer.
class TMemory {
public:
    TMemory() = default;
    TMemory(const TMemory& other);
    TMemory& operator=(const TMemory& other);
    ~TMemory();
    std::uint8_t* Allocate(int n);
    int GetSize() const { return m_size; }
    std::uint8_t* GetData() const { return m_data; }

private:
    std::uint8_t* m_data = nullptr;
    int m_size = 0;
};

QString Base64Encode(const QByteArray& bytes);
QString Base64EncodeBytes(const std::uint8_t* data, int count);
// Characters outside the Base64 alphabet are skipped; a short last group counts its
// missing characters as "A". The decoders give nothing for a text whose padding is not
// at most two "=" closing its last group; Base64DecodeChecked reports that as false.
TMemory Base64Decode(const QString& text);
std::vector<std::uint8_t> Base64DecodeBytes(const QString& text);
bool Base64DecodeChecked(const QString& text, std::vector<std::uint8_t>& bytes);

// out[i] = in[i] XOR key[i mod key length]; the same call scrambles and unscrambles.
QByteArray XorScramble(const QByteArray& bytes);
// The scrambling key: the registry value "Scrambleschluessel" (binary, 47 non-zero
// bytes) of the user's or else the machine's settings key, else the built-in default.
QByteArray ScrambleKey();
QByteArray DefaultScrambleKey();

// Replaces the text by its filled form (two count characters, filler, text, filler).
void AddPasswordFiller(QByteArray& text);
// Replaces a filled text by the password it carries (empty when the form does not fit).
void RemovePasswordFiller(QByteArray& text);

// The bytes of a stored password's Base64 text; a malformed text gives false, no bytes
// and a warning in the trace.
bool DecodeStoredBytes(const QString& stored, QByteArray& raw);
// The stored form of a password, and the password of a stored form (empty for a
// malformed one).
QString StorePassword(const QString& plain);
QString ReadStoredPassword(const QString& stored);
