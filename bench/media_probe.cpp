// Time to measure PDFs of the shapes that used to cost a search of the whole file per
// reference, against a plain PDF of the same size.
// Run: build/dev/bench/bench_media_probe
#include "media/ImageSizeProbe.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// About `bytes` of "/MediaBox N 0 R" lines whose objects do not exist, then a real box.
QByteArray unresolvable(qsizetype bytes)
{
    QByteArray data = "%PDF-1.5\n";
    for (int i = 10; data.size() < bytes; ++i) {
        data += "/MediaBox " + QByteArray::number(i) + " 0 R\n";
    }
    return data + "/MediaBox [0 0 40 30]\n";
}

// A page tree of three objects, padded with comments to about `bytes`.
QByteArray plain(qsizetype bytes)
{
    QByteArray data = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                      "3 0 obj << /Type /Page /MediaBox [0 0 40 30] >> endobj\n";
    while (data.size() < bytes) {
        data += "% padding padding padding padding padding padding padding padding\n";
    }
    return data + "trailer << /Root 1 0 R >>\n%%EOF\n";
}

void measure(benchmark::State& state, QByteArray (*make)(qsizetype))
{
    const QByteArray data = make(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageSizeProbe::pdfSize(data));
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

BENCHMARK_CAPTURE(measure, unresolvable_references, &unresolvable)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measure, plain_reference, &plain)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
