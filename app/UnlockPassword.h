#pragma once
// The password that switches print-module mode off is never kept itself: the settings
// hold only a salted, deliberately slow verifier of it (Argon2id, libsodium's
// interactive limits), which checks a typed text but gives nothing back. An empty
// verifier means no password was set: anyone may switch the mode off.
//
// The verifier stands where the settings keep "DruckModulUnlockPwd"; the store writes
// it in its stored form as it wrote the password before. An older store, or an
// imported configuration file, may still hold the password itself; such a value is
// replaced by its verifier when the main window is made and after an import
// (ConvertUnlockPwdToVerifier).
//
// No function here traces the texts it gets.

#include <QString>

class TZwEinstellungen;

// The verifier of a typed password; empty for an empty password. Takes a fraction of a
// second on purpose. Throws std::runtime_error when the hashing itself fails (out of
// memory).
QString MakeUnlockPwdVerifier(const QString& password);

// Whether typed is the password the held value stands for. The held value is a
// verifier, or, from an older store not converted yet, the password itself (compared
// exactly, in constant time). An empty held value accepts only an empty text; a
// damaged verifier accepts nothing (the lock stays on) and leaves a trace line.
bool CheckUnlockPwd(const QString& typed, const QString& held);

// Whether the text is a verifier with exactly the limits this program makes: only
// such a one is ever checked, so that a hand-made verifier cannot make a check take
// hours or gigabytes.
bool IsUnlockPwdVerifier(const QString& text);

// Whether the text has the verifier's form ("$argon2id$") but is not one this program
// accepts (other limits, or not parseable). It is never taken for a password held in
// its readable form: the lock stays on until the value is removed from the settings.
bool IsDamagedUnlockPwdVerifier(const QString& text);

// Replaces a held password that is not a verifier by its verifier and saves the
// settings to the registry at once, so that the readable form leaves the disk. True
// when it converted something; false (nothing saved) for an empty value, one that is
// a verifier already, or a damaged verifier (a trace line says so).
bool ConvertUnlockPwdToVerifier(TZwEinstellungen& settings);
