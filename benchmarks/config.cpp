#include "BenchmarkSupport.h"
#include "links/RouteDecision.h"
#include "model/AppConfig.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Reading a large hand-kept configuration, and routing one link past a long list of rules.

namespace {

constexpr int targetCount = 1000;
constexpr int ruleCount = 1000;

QString rulePattern(int index) {
    switch (index % 10) {
    case 6:
    case 7:
        return QStringLiteral("*.site%1.test").arg(index);
    case 8:
        return QStringLiteral("https://Site%1.test:8443/login").arg(index);
    case 9:
        return QStringLiteral("*site%1*.test").arg(index);
    default:
        return QStringLiteral("site%1.test").arg(index);
    }
}

AppConfig largeConfig() {
    AppConfig config;
    for (int index = 0; index < targetCount; ++index) {
        BrowserTarget target = largeConfigTarget(index);
        target.shortLabel = QStringLiteral("B%1").arg(index);
        config.targets.append(target);
    }
    // Rules as people write them: mostly plain hosts, some leading wildcards, a few whole links
    // and inner wildcards. None takes the routed host but the last one.
    for (int index = 0; index + 1 < ruleCount; ++index) {
        config.rules.append({QStringLiteral("RULE-%1").arg(index), rulePattern(index),
                             QStringLiteral("TARGET-%1").arg(index % targetCount), true,
                             QStringLiteral("note %1").arg(index)});
    }
    config.rules.append({QStringLiteral("RULE-LAST"), QStringLiteral("*.routed.test"),
                         QStringLiteral("TARGET-7"), true, std::nullopt});
    return config;
}

void decodeThousandTargetsAndRules(benchmark::State &state) {
    const QByteArray file = *largeConfig().encodedData();
    for (auto _ : state) {
        AppConfig::Decoded decoded = AppConfig::decode(file);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(decodeThousandTargetsAndRules)->Unit(benchmark::kMillisecond);

// The same file written by hand without ids: every read derives all 2,000 of them.
void decodeThousandTargetsAndRulesWithoutIds(benchmark::State &state) {
    AppConfig config = largeConfig();
    for (BrowserTarget &target : config.targets)
        target.id.clear();
    for (RoutingRule &rule : config.rules)
        rule.id.clear();
    const QByteArray file = *config.encodedData();
    for (auto _ : state) {
        AppConfig::Decoded decoded = AppConfig::decode(file);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(decodeThousandTargetsAndRulesWithoutIds)->Unit(benchmark::kMillisecond);

void encodeThousandTargetsAndRules(benchmark::State &state) {
    const AppConfig config = largeConfig();
    for (auto _ : state) {
        std::optional<QByteArray> file = config.encodedData();
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(encodeThousandTargetsAndRules)->Unit(benchmark::kMillisecond);

void routeOverThousandRules(benchmark::State &state) {
    const AppConfig config = largeConfig();
    const Link link = *Link::parse(QStringLiteral("https://www.routed.test/some/path?q=1"));
    if (RouteDecision::decide(link, config).matchedRuleID != QStringLiteral("RULE-LAST")) {
        state.SkipWithError("the last rule should take the link");
        return;
    }
    for (auto _ : state) {
        RouteDecision decision = RouteDecision::decide(link, config);
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK(routeOverThousandRules)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
