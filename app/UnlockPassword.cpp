#include "app/UnlockPassword.h"

#include "core/ZwEinstellungen.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace {

constexpr char kVerifierPrefix[] = "$argon2id$";

void InitSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

}  // namespace

QString MakeUnlockPwdVerifier(const QString& password)
{
    if (password.isEmpty())
        return QString();
    InitSodium();
    QByteArray bytes = password.toUtf8();
    char verifier[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(verifier, bytes.constData(), std::size_t(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    if (rc != 0)
        throw std::runtime_error("the password verifier could not be made");
    return QString::fromLatin1(verifier);
}

bool IsUnlockPwdVerifier(const QString& text)
{
    if (!text.startsWith(QLatin1String(kVerifierPrefix)))
        return false;
    InitSodium();
    const QByteArray verifier = text.toLatin1();
    // -1: not a string of this algorithm; 0 or 1: a verifier (1 with other limits).
    return crypto_pwhash_str_needs_rehash(verifier.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool CheckUnlockPwd(const QString& typed, const QString& held)
{
    InitSodium();
    QByteArray bytes = typed.toUtf8();
    bool accepted = false;
    if (held.isEmpty()) {
        accepted = bytes.isEmpty();
    } else if (IsUnlockPwdVerifier(held)) {
        const QByteArray verifier = held.toLatin1();
        accepted = crypto_pwhash_str_verify(verifier.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
    } else {
        // A password held as it was typed (an older store): compared without a hint in
        // the time it takes.
        const QByteArray plain = held.toUtf8();
        accepted = plain.size() == bytes.size() &&
                   sodium_memcmp(plain.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
    }
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    return accepted;
}

bool ConvertUnlockPwdToVerifier(TZwEinstellungen& settings)
{
    const QString held = settings.GetDruckModulUnlockPwd();
    if (held.isEmpty() || IsUnlockPwdVerifier(held))
        return false;
    settings.SetDruckModulUnlockPwd(MakeUnlockPwdVerifier(held));
    settings.SaveToRegistry();
    return true;
}
