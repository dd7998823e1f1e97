// The print-server search end to end in a network namespace of its own: 32 fake print
// servers on loopback answer the broadcast; the figures are the time after the 2 s
// collection until every server's pages are read, once with servers that answer HTTP
// and once with servers that never do (bounded by the page time-out).

#include "SimPrintServer.h"
#include "common/TestUtil.h"
#include "platform/Registry.h"
#include "printing/ports/NameLookup.h"
#include "printing/ports/PrintServerSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>


namespace {

// Seconds from the end of the collection to the end of the page reads; -1 on failure.
double RunSearch(TSimPrintServerOptions::THttpMode mode, int servers, int* found)
{
    std::vector<std::unique_ptr<TSimPrintServer>> fakes;
    for (int i = 0; i < servers; ++i) {
        TSimPrintServerOptions o;
        o.address = QStringLiteral("127.0.%1.%2").arg(mode == TSimPrintServerOptions::hmSilent ? 1 : 0).arg(2 + i);
        o.httpMode = mode;
        o.title = QStringLiteral("Server %1 - Hall").arg(i);
        fakes.push_back(std::make_unique<TSimPrintServer>(o));
        QString error;
        if (!fakes.back()->Start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return -1;
        }
    }
    TPrintServerSearch search;
    QEventLoop loop;
    QObject::connect(&search, &TPrintServerSearch::Finished, &loop, &QEventLoop::quit);
    search.Start();
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    QStringList names, titles, headings;
    ReadPrintServerInfo(search.GetFoundAddresses(), names, titles, headings);
    *found = int(search.GetFoundAddresses().size());
    return double(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("TV_BENCH_IN_NETNS")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TV_BENCH_IN_NETNS"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                                QStringLiteral("--net"), QCoreApplication::applicationFilePath()});
        if (!child.waitForStarted() || !child.waitForFinished(300000)) {
            std::fprintf(stderr, "no network namespace could be made\n");
            return 1;
        }
        return child.exitCode();
    }
    if (!BringUpLoopback()) {
        std::fprintf(stderr, "loopback not brought up\n");
        return 1;
    }
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Netzwerksuche"), true);
        reg.WriteString(QStringLiteral("Broadcastadresse"), QStringLiteral("127.255.255.255"));
    }
    TNameLookupTable noNames;
    SetNameLookup(&noNames);
    int found = 0;
    const double answering = RunSearch(TSimPrintServerOptions::hmNormal, 32, &found);
    std::printf("32 answering print servers: %d found, pages read %.3f s after the collection (goal <= 2.5 s)\n",
                found, answering);
    const double silent = RunSearch(TSimPrintServerOptions::hmSilent, 32, &found);
    std::printf("32 print servers silent on HTTP: %d found, reads ended %.3f s after the collection (goal <= 6 s)\n",
                found, silent);
    SetNameLookup(nullptr);
    return answering >= 0 && silent >= 0 ? 0 : 1;
}
