/*
 * Turns bytes into Base64 text and back, and on top of that keeps passwords as scrambled text.
 * Storing takes the UTF-8 bytes through random filler, an XOR with a repeating key and the
 * encoder; reading undoes these steps in reverse order. Both directions fetch the key anew, from
 * the registry or else the built-in default, so a stored value is readable only while the same key
 * is in force. Text rejected as Base64 gives an empty result.
 */
#include "core/Base64.h"

#include "core/TraceThread.h"
#include "platform/Registry.h"

#include <cstring>
#include <ctime>
#include <random>

// Allocate deletes the old block first, so this relies on m_data starting as null.
TMemory::TMemory(const TMemory& other)
{
    if (other.m_data && other.m_size > 0)
        std::memcpy(Allocate(other.m_size), other.m_data, size_t(other.m_size));
}

TMemory& TMemory::operator=(const TMemory& other)
{
    // Without this check Allocate would delete the very block that is to be copied.
    if (this == &other)
        return *this;
    const int size = other.m_data ? other.m_size : 0;
    // An empty source makes Allocate free the old block and return null, which skips the copy.
    if (std::uint8_t* data = Allocate(size))
        std::memcpy(data, other.m_data, size_t(size));
    return *this;
}

TMemory::~TMemory()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}

// Replaces the block without keeping its contents; the new bytes are uninitialised and stay owned
// by the object. A count of zero or less frees the block and returns null.
std::uint8_t* TMemory::Allocate(int n)
{
    // The new block first: when it cannot be had, the old one stays valid.
    std::uint8_t* const data = n > 0 ? new std::uint8_t[size_t(n)] : nullptr;
    delete[] m_data;
    m_data = data;
    m_size = n > 0 ? n : 0;
    return m_data;
}

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

QString Base64EncodeBytes(const std::uint8_t* data, int count)
{
    QString out;
    if (!data || count <= 0)
        return out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((count + 2) / 3 * 4);
    for (int i = 0; i < count; i += 3) {
        const int n = std::min(3, count - i);
        // A short last group counts its missing bytes as zero and marks them with "=": the single
        // byte 77 gives 77 >> 2 = 19 "T" and (77 & 3) << 4 = 16 "Q", so "TQ==".
        const unsigned b0 = data[i];
        const unsigned b1 = n > 1 ? data[i + 1] : 0;
        const unsigned b2 = n > 2 ? data[i + 2] : 0;
        out += QLatin1Char(kAlphabet[b0 >> 2]);
        out += QLatin1Char(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        out += n > 1 ? QLatin1Char(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]) : QLatin1Char('=');
        out += n > 2 ? QLatin1Char(kAlphabet[b2 & 63]) : QLatin1Char('=');
    }
    return out;
}

QString Base64Encode(const QByteArray& bytes)
{
    return Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
}

static int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    // The 63 for "=" never reaches the output, because the decoder skips the bytes that padding
    // stands for.
    return 63;  // "/" and "=" alike
}

// Returns false for misplaced padding, with out left empty. Characters outside the alphabet, such
// as line breaks, are dropped first, so text without any usable character is valid and gives no
// bytes.
bool Base64DecodeChecked(const QString& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::string chars;
    chars.reserve(size_t(text.size()));
    for (const QChar qc : text) {
        const ushort u = qc.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            chars += char(u);
    }
    if (chars.empty())
        return true;
    // Padding closes the text: at most two "=", only at its end, and only in the last
    // two places of a group ("====" or "A===" would make bytes out of nothing).
    const size_t firstPad = chars.find('=');
    if (firstPad != std::string::npos) {
        const size_t pads = chars.size() - firstPad;
        if (pads > 2 || chars.find_first_not_of('=', firstPad) != std::string::npos || firstPad % 4 < 2)
            return false;
    }
    // A short last group is completed with "A" (value 0), or with "=" when the text
    // already ends in padding.
    const char fill = firstPad != std::string::npos ? '=' : 'A';
    while (chars.size() % 4 != 0)
        chars += fill;
    out.reserve(chars.size() / 4 * 3);
    for (size_t i = 0; i < chars.size(); i += 4) {
        const int v0 = Base64Value(chars[i]);
        const int v1 = Base64Value(chars[i + 1]);
        const int v2 = Base64Value(chars[i + 2]);
        const int v3 = Base64Value(chars[i + 3]);
        // The casts drop the bits that belong to the byte before. "TWE=" has the values 19, 22, 4:
        // 19 * 4 + 22 / 16 = 77, then 22 * 16 + 4 / 4 = 353, cut to 97.
        out.push_back(std::uint8_t(v0 * 4 + v1 / 16));
        if (chars[i + 2] != '=')
            out.push_back(std::uint8_t(v1 * 16 + v2 / 4));
        if (chars[i + 3] != '=')
            out.push_back(std::uint8_t(v2 * 64 + v3));
    }
    return true;
}

// Callers cannot tell rejected text from empty text here; Base64DecodeChecked reports the
// difference.
std::vector<std::uint8_t> Base64DecodeBytes(const QString& text)
{
    std::vector<std::uint8_t> out;
    if (!Base64DecodeChecked(text, out))
        out.clear();
    return out;
}

TMemory Base64Decode(const QString& text)
{
    const std::vector<std::uint8_t> bytes = Base64DecodeBytes(text);
    TMemory m;
    if (!bytes.empty())
        std::memcpy(m.Allocate(int(bytes.size())), bytes.data(), bytes.size());
    return m;
}

QByteArray DefaultScrambleKey()
{
    // 42 printable characters and 5 bytes outside the printable range; none is zero.
    static const unsigned char key[47] = {
        'Q', '7', 'w', '!', 'T', 'r', 'i', 'v', 'a', 'N', 'T', 'A', '#', 'z', 'L', '4', 'm', 'K', '%', 'e', 'R',
        'b', '2', '&', 'X', 'c', '9', 'p', '=', 'G', 'h', 'U', '6', '+', 'y', 'D', 's', '@', 'F', 'o', '3', 'J',
        0x81, 0x1F, 0xA7, 0x05, 0xE9};
    // The length is passed explicitly because the array has no closing zero.
    return QByteArray(reinterpret_cast<const char*>(key), 47);
}

// The current user's key goes before the machine's. A value of another type, an empty one or one
// with a zero byte is passed over and the search goes on. The result is thus never empty, which
// XorScramble needs for its modulo.
QByteArray ScrambleKey()
{
    static const QString kKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein");
    static const QString kValue = QStringLiteral("Scrambleschluessel");
    for (TRootKey root : {TRootKey::HKEY_CURRENT_USER, TRootKey::HKEY_LOCAL_MACHINE}) {
        TRegistry reg(root);
        if (!reg.OpenKeyReadOnly(kKey) || reg.GetDataType(kValue) != TRegDataType::rdBinary)
            continue;
        const QByteArray key = reg.ReadBinaryData(kValue);
        if (!key.isEmpty() && !key.contains('\0'))
            return key;
    }
    return DefaultScrambleKey();
}

// XOR with the same key undoes itself, so this one function both scrambles and restores.
QByteArray XorScramble(const QByteArray& bytes)
{
    const QByteArray key = ScrambleKey();
    QByteArray out(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(bytes[i] ^ key[i % key.size()]);
    return out;
}

// Layout: two count characters, front filler, text, back filler, with 5 to 9 printable characters
// in each filler. With front 5 and back 7 the counts are stored as 45 and 57, and "abc" grows to 2
// + 5 + 3 + 7 = 17 bytes.
void AddPasswordFiller(QByteArray& text)
{
    std::minstd_rand rng(static_cast<unsigned>(std::time(nullptr)));
    const int front = 5 + int(rng() % 5);
    const int back = 5 + int(rng() % 5);
    QByteArray out;
    out += char(front + 40);
    out += char(back + 50);
    QByteArray second;
    for (int i = 0; i < front; ++i)
        out += char(32 + rng() % 95);
    for (int i = 0; i < back; ++i)
        second += char(32 + rng() % 95);
    out += text;
    out += second;
    text = out;
}

void RemovePasswordFiller(QByteArray& text)
{
    if (text.size() <= 2) {
        text.clear();
        return;
    }
    // The offsets 40 and 50 must match AddPasswordFiller. The casts keep bytes above 127 from
    // turning negative where char is signed.
    const int front = int(static_cast<unsigned char>(text[0])) - 40;
    const int back = int(static_cast<unsigned char>(text[1])) - 50;
    const int length = int(text.size());
    if (front < 0 || back < 0 || length < front + back + 2) {
        text.clear();  // a damaged value or one made with another key
        return;
    }
    // For the 17 bytes with fillers of 5 and 7 this takes 17 - 5 - 7 - 2 = 3 bytes from position
    // 7.
    text = text.mid(2 + front, length - front - back - 2);
}

// The filler varies, so equal passwords can give different stored texts, and an empty password
// still stores 12 to 20 bytes before encoding.
QString StorePassword(const QString& plain)
{
    QByteArray filled = plain.toUtf8();
    AddPasswordFiller(filled);
    return Base64Encode(XorScramble(filled));
}

// Undoes only the Base64 layer; raw is still scrambled on success and empty on failure.
bool DecodeStoredBytes(const QString& stored, QByteArray& raw)
{
    std::vector<std::uint8_t> bytes;
    if (!Base64DecodeChecked(stored, bytes)) {
        raw.clear();
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Password"),
                   QStringLiteral("Gespeichertes Passwort ist kein gültiges Base64; als leer gelesen"));
        return false;
    }
    raw = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return true;
}

QString ReadStoredPassword(const QString& stored)
{
    QByteArray raw;
    if (!DecodeStoredBytes(stored, raw))
        return QString();
    raw = XorScramble(raw);
    // The back filler is measured from the end, so the text must be cut at a zero byte before the
    // filler is removed.
    const qsizetype zero = raw.indexOf('\0');
    if (zero >= 0)
        raw.truncate(zero);
    RemovePasswordFiller(raw);
    return QString::fromUtf8(raw);
}
