/*
 * Makes Argon2id verifiers from passwords, checks typed texts against the held value and converts
 * a password still held in readable form. Checking and converting sort the held value in the same
 * order: empty, accepted verifier, damaged verifier, readable password. The prefix test has to
 * stand before the last case, or a damaged verifier would itself count as a password. Functions
 * that call libsodium run InitSodium first.
 */
#include "app/UnlockPassword.h"

#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace {

constexpr char kVerifierPrefix[] = "$argon2id$";

// sodium_init() returns 1 when the library is already set up, so only a negative result is a
// failure. After a throw the once_flag stays unset and the next call tries again.
void InitSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

void TraceDamagedVerifier()
{
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("UnlockPassword"),
               QStringLiteral("Die Prüfdaten des Druckmodul-Passworts sind beschädigt oder haben Grenzen, die dieses "
                              "Programm nicht setzt; der Modus bleibt gesperrt, bis \"DruckModulUnlockPwd\" aus den "
                              "Einstellungen entfernt ist"));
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
    // Cleared before rc is looked at, so that the throw below cannot skip it.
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
    // Split at '$', the text has an empty field 0, the algorithm in 1, the version in 2 and the
    // limits in 3. With too few fields value(3) is empty and the test fails.
    const QByteArray verifier = text.toLatin1();
    // -1: not a string of this algorithm; 1: other limits than the ones made here. The
    // check leaves the lanes aside: made here is one ("$argon2id$v=..$m=..,t=..,p=1$").
    return crypto_pwhash_str_needs_rehash(verifier.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0 &&
           verifier.split('$').value(3).endsWith(",p=1");
}

bool IsDamagedUnlockPwdVerifier(const QString& text)
{
    return text.startsWith(QLatin1String(kVerifierPrefix)) && !IsUnlockPwdVerifier(text);
}

bool CheckUnlockPwd(const QString& typed, const QString& held)
{
    InitSodium();
    QByteArray bytes = typed.toUtf8();
    // Stays false unless a branch finds a match, which is how a damaged verifier ends in a
    // refusal.
    bool accepted = false;
    if (held.isEmpty()) {
        accepted = bytes.isEmpty();
    } else if (IsUnlockPwdVerifier(held)) {
        const QByteArray verifier = held.toLatin1();
        accepted = crypto_pwhash_str_verify(verifier.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
    } else if (held.startsWith(QLatin1String(kVerifierPrefix))) {
        // A verifier of other limits: damaged, never run (IsDamagedUnlockPwdVerifier).
        TraceDamagedVerifier();
    } else {
        // A password held as it was typed (an older store): compared without a hint in
        // the time it takes.
        const QByteArray plain = held.toUtf8();
        // The sizes are compared first because sodium_memcmp reads the same number of bytes from
        // both sides.
        accepted = plain.size() == bytes.size() &&
                   sodium_memcmp(plain.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
    }
    // The branches all meet here, so the typed bytes are cleared whatever the outcome; an early
    // return above would skip this.
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    return accepted;
}

bool ConvertUnlockPwdToVerifier(TZwEinstellungen& settings)
{
    const QString held = settings.GetDruckModulUnlockPwd();
    if (held.isEmpty() || IsUnlockPwdVerifier(held))
        return false;
    if (held.startsWith(QLatin1String(kVerifierPrefix))) {
        // Not ours, as IsUnlockPwdVerifier said: damaged, kept as it is.
        TraceDamagedVerifier();
        return false;
    }
    // If the hashing throws, the setter is not reached and the settings keep the old value.
    settings.SetDruckModulUnlockPwd(MakeUnlockPwdVerifier(held));
    settings.SaveToRegistry();
    return true;
}
