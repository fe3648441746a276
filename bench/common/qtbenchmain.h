#pragma once
// The entry point of a benchmark program whose code needs a Qt application object (event loop,
// sockets): one QCoreApplication, then Google Benchmark.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#define MORVIK_QT_BENCHMARK_MAIN()                                                                           \
    int main(int argc, char** argv) {                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
