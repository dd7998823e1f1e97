#pragma once
// Splits the bytes a host sends into ZPL commands: a command begins with "^" or "~",
// has a two-letter name and runs to the next "^" or "~". Commands that take nothing
// ("~HI", "~HS", "^XA", "^XZ", ...) are handed on as soon as their name is complete,
// so a request at the end of the input is answered. CR and LF between commands are
// ignored. A graphic download "~DG" is decoded as it arrives and handed on when its
// last byte came (or when the next command cut it short).

#include "SimGraphic.h"

#include <QByteArray>

#include <functional>

namespace printersim {

class TParser {
public:
    struct THandler {
        // prefix '^' or '~', upper-case name, parameters without CR and LF.
        std::function<void(char prefix, const QByteArray& name, const QByteArray& params)> command;
        std::function<void(const TGraphic& graphic)> graphic;
        // More data followed a complete graphic before the next command.
        std::function<void(const QString& name)> graphicOverrun;
    };

    explicit TParser(THandler handler) : m_handler(std::move(handler)) {}

    void Feed(const char* data, qsizetype size);
    // Forgets a half command and a half download (a new connection).
    void Reset();
    // "~DN": a download in progress is dropped.
    void DropGraphic();
    bool InGraphic() const { return m_state == TState::GraphicHeader || m_state == TState::GraphicData; }

private:
    enum class TState { Idle, Name, Params, GraphicHeader, GraphicData, GraphicTrailing };

    void Take(char c);
    void StartCommand(char prefix);
    void EndCommand();

    THandler m_handler;
    TState m_state = TState::Idle;
    char m_prefix = 0;
    QByteArray m_name;
    QByteArray m_params;
    QByteArray m_header;
    QString m_lastGraphic;
    TGraphicDecoder m_decoder;
};

}  // namespace printersim
