// The main of a benchmark program that draws or measures with Qt: a QGuiApplication (a
// QApplication where LUMORA_BENCH_WIDGETS is defined, for peers built on widgets) on the
// offscreen platform (unless another is asked for) around Google Benchmark's run.

#include <benchmark/benchmark.h>

#ifdef LUMORA_BENCH_WIDGETS
#include <QApplication>
using TBenchApplication = QApplication;
#else
#include <QGuiApplication>
using TBenchApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
