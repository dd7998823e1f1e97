/*
 * Answers each default from the program's settings, or from the constants of TPrintDefaults when
 * no services are registered or they hold no settings.
 */
#include "core/PrintDefaults.h"

#include "core/Services.h"
#include "core/ZwEinstellungen.h"

namespace {

template <class T>
T FromSettings(T (TZwEinstellungen::*getter)() const, T fallback)
{
    const TZwEinstellungen* settings = ProgramSettings();
    return settings ? (settings->*getter)() : fallback;
}

}  // namespace

// The name is pasted into the getter, the TZwEinstellungen method and the TPrintDefaults constant,
// so it must be the same in all three. The type must be that method's exact return type.
#define TV_PRINT_DEFAULT(type, name) \
    type GetDefault##name() { return FromSettings<type>(&TZwEinstellungen::Get##name, TPrintDefaults::name); }
TV_PRINT_DEFAULT(double, EtikettenBreite)
TV_PRINT_DEFAULT(double, EtikettenHoehe)
TV_PRINT_DEFAULT(double, EtikettenRand)
TV_PRINT_DEFAULT(double, EtikettenAbstand)
TV_PRINT_DEFAULT(std::uint8_t, Druckverfahren)
TV_PRINT_DEFAULT(std::uint8_t, Druckmodus)
TV_PRINT_DEFAULT(std::uint8_t, Etikettenmaterial)
TV_PRINT_DEFAULT(int, Schwaerzung)
TV_PRINT_DEFAULT(std::uint8_t, Druckgeschwindigkeit)
TV_PRINT_DEFAULT(std::uint8_t, Vorschubgeschwindigkeit)
TV_PRINT_DEFAULT(std::uint8_t, Rueckzuggeschwindigkeit)
TV_PRINT_DEFAULT(double, DuplikatX)
TV_PRINT_DEFAULT(double, DuplikatY)
#undef TV_PRINT_DEFAULT
