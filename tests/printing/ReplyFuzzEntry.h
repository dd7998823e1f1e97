#pragma once
// One input through what a printer's bytes meet in the program: the reply framing of
// the ports (fed at once and in chunks), the joining of parts as the status monitor
// does it, the reply kinds and parsers of the status record and the trace form of a
// reply, and every whole "~HS" reply through what the send loop does with its counts
// (the status cadence and the pacing of a job). Shared by the libFuzzer target and the
// unit test that runs its seed corpus.

#include <QByteArray>
#include <QString>

struct TReplyRunResult {
    int replies = 0;  // framed replies
    int parsed = 0;   // replies the status record took
    int hsReplies = 0;  // whole "~HS" replies the cadence and the pacing took
    // Empty when every rule held; else which one broke (a finding for the fuzzer).
    QString violation;
};

TReplyRunResult RunReplyInput(const QByteArray& bytes);
