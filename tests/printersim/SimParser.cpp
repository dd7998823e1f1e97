/*
 * Cuts a byte stream into commands and graphic downloads with a state machine and reports them
 * through the handler's callbacks. Feed may be given pieces of any size, since state, name,
 * parameters and the half-decoded graphic are kept between calls. It copies parameter runs in bulk
 * and passes the other bytes to Take, which changes state. A prefix ends whatever was open and
 * starts the next command, so a command with parameters is reported only when the next prefix
 * arrives.
 */
#include "SimParser.h"

#include <algorithm>

namespace printersim {

namespace {

// Parameter bytes beyond this limit are dropped, but the command is still reported.
constexpr qsizetype kMaxParams = 1024 * 1024;

// The name is expected in upper case, and the prefix matters: "~HS" ends with its name, while
// "^HS" would go on to collect parameters.
bool TakesNothing(char prefix, const QByteArray& name)
{
    static const char* const tilde[] = {"HI", "HM", "HS", "JA", "DN", "PH", "HD", "JR"};
    static const char* const caret[] = {"XA", "XZ"};
    if (prefix == '~') {
        for (const char* n : tilde)
            if (name == n)
                return true;
        return false;
    }
    for (const char* n : caret)
        if (name == n)
            return true;
    return false;
}

}  // namespace

void TParser::Feed(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (m_state == TState::Params) {
            // Parameters run to the next prefix: take them at once.
            qsizetype end = i;
            while (end < size && data[end] != '^' && data[end] != '~')
                ++end;
            for (qsizetype from = i; from < end;) {
                qsizetype to = from;
                while (to < end && data[to] != '\r' && data[to] != '\n')
                    ++to;
                // Appends no more than the room left under the limit; once that is used up the
                // length is 0 and the rest of the run is skipped.
                m_params.append(data + from, std::min(to - from, std::max<qsizetype>(0, kMaxParams - m_params.size())));
                from = to + 1;
            }
            // Either the input is used up and the command stays open for the next Feed, or data[i]
            // is now the prefix that Take needs to close it.
            i = end;
            if (i >= size)
                return;
        }
        Take(data[i]);
    }
}

void TParser::Reset()
{
    m_state = TState::Idle;
    m_name.clear();
    m_params.clear();
    m_header.clear();
    // Finish is called for its side effect of clearing the decoder; the graphic it returns is
    // discarded and not reported.
    m_decoder.Finish();
}

void TParser::DropGraphic()
{
    if (InGraphic()) {
        m_decoder.Finish();
        m_state = TState::Idle;
    }
}

void TParser::StartCommand(char prefix)
{
    m_prefix = prefix;
    m_name.clear();
    m_params.clear();
    m_state = TState::Name;
}

void TParser::EndCommand()
{
    // Only a command whose name is complete is reported.
    if (m_state == TState::Params && m_handler.command)
        m_handler.command(m_prefix, m_name, m_params);
    m_state = TState::Idle;
}

void TParser::Take(char c)
{
    const bool prefix = c == '^' || c == '~';
    switch (m_state) {
    case TState::GraphicHeader:
        if (prefix) {
            // The next command cut the header short. The handler still gets a graphic, marked
            // damaged if one of the three fields is absent.
            if (m_handler.graphic) {
                m_decoder.Begin(m_header);
                m_handler.graphic(m_decoder.Finish());
            }
            StartCommand(c);
            return;
        }
        if (c == '\r' || c == '\n')
            return;
        // The third comma ends the header: for "R:LOGO.GRF,100,10," the header already holds two
        // commas when the last one arrives, and that one is not stored.
        if (c == ',' && m_header.count(',') == 2) {
            m_decoder.Begin(m_header);
            m_state = TState::GraphicData;
            // Also true for a header that Begin refused, because its total stays 0; the damaged
            // graphic is then reported without waiting for data.
            if (m_decoder.Complete()) {  // an empty graphic
                m_lastGraphic = QString::fromLatin1(m_header.split(',').value(0));
                if (m_handler.graphic)
                    m_handler.graphic(m_decoder.Finish());
                m_state = TState::GraphicTrailing;
            }
            return;
        }
        if (m_header.size() < 4096)
            m_header.append(c);
        return;
    case TState::GraphicData:
        if (prefix) {
            if (m_handler.graphic)
                m_handler.graphic(m_decoder.Finish());
            StartCommand(c);
            return;
        }
        m_decoder.Take(c);
        if (m_decoder.Complete() && c != '\r' && c != '\n') {
            // Finish clears the decoder, so the name is kept apart for a later report of surplus
            // data.
            const TGraphic graphic = m_decoder.Finish();
            m_lastGraphic = graphic.name;
            if (m_handler.graphic)
                m_handler.graphic(graphic);
            m_state = TState::GraphicTrailing;
        }
        return;
    case TState::GraphicTrailing:
        if (prefix) {
            StartCommand(c);
        } else if (c != '\r' && c != '\n' && m_handler.graphicOverrun) {
            m_handler.graphicOverrun(m_lastGraphic);
            m_state = TState::Idle;  // one finding is enough
        }
        return;
    case TState::Idle:
        if (prefix)
            StartCommand(c);
        return;
    case TState::Name:
        if (prefix) {  // a prefix alone: no command
            StartCommand(c);
            return;
        }
        if (c == '\r' || c == '\n')
            return;
        // Lower-case names are raised here, so "^xa" is matched and reported as "XA".
        m_name.append(char(c >= 'a' && c <= 'z' ? c - 32 : c));
        if (m_name.size() < 2)
            return;
        if (m_prefix == '~' && m_name == "DG") {
            m_header.clear();
            m_state = TState::GraphicHeader;
            return;
        }
        if (TakesNothing(m_prefix, m_name)) {
            if (m_handler.command)
                m_handler.command(m_prefix, m_name, QByteArray());
            m_state = TState::Idle;
            return;
        }
        m_state = TState::Params;
        return;
    case TState::Params:
        if (prefix) {
            EndCommand();
            StartCommand(c);
            return;
        }
        if (c != '\r' && c != '\n' && m_params.size() < kMaxParams)
            m_params.append(c);
        return;
    }
}

}  // namespace printersim
