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
TMemory Base64Decode(const QString& text);
std::vector<std::uint8_t> Base64DecodeBytes(const QString& text);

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

// The stored form of a password, and the password of a stored form.
QString StorePassword(const QString& plain);
QString ReadStoredPassword(const QString& stored);
