#pragma once

#include <cstdint>

// The label and print values that hold when nothing else gives them: the settings'
// defaults, the start values of a new printer and of a print description.
struct TPrintDefaults {
    static constexpr double EtikettenBreite = 60.0;
    static constexpr double EtikettenHoehe = 40.0;
    static constexpr double EtikettenRand = 10.0;
    static constexpr double EtikettenAbstand = 20.0;
    static constexpr std::uint8_t Druckverfahren = 0;
    static constexpr std::uint8_t Druckmodus = 0;
    static constexpr std::uint8_t Etikettenmaterial = 1;
    static constexpr int Schwaerzung = 20;
    static constexpr std::uint8_t Druckgeschwindigkeit = 0;
    static constexpr std::uint8_t Vorschubgeschwindigkeit = 4;
    static constexpr std::uint8_t Rueckzuggeschwindigkeit = 0;
    static constexpr double DuplikatX = 2.0;
    static constexpr double DuplikatY = 2.0;
};

// Defaults of a new label page and print description: the values of the program's
// settings, or the fixed defaults above without them.
double GetDefaultEtikettenBreite();
double GetDefaultEtikettenHoehe();
double GetDefaultEtikettenRand();
double GetDefaultEtikettenAbstand();
std::uint8_t GetDefaultDruckverfahren();
std::uint8_t GetDefaultDruckmodus();
std::uint8_t GetDefaultEtikettenmaterial();
int GetDefaultSchwaerzung();
std::uint8_t GetDefaultDruckgeschwindigkeit();
std::uint8_t GetDefaultVorschubgeschwindigkeit();
std::uint8_t GetDefaultRueckzuggeschwindigkeit();
double GetDefaultDuplikatX();
double GetDefaultDuplikatY();
