// Costs of the string physics: one frequency, one suggested tension, one
// diameter, and the diameters of a whole 14-course instrument.
#include "physics/numtext.h"
#include "physics/stringob.h"
#include "settings/settingslist.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

SettingsList defaults()
{
    return SettingsList::defaults();
}

stringOb course(int n)
{
    stringOb r;
    r.init();
    r.strLen = 60;
    r.diapLen = 100;
    r.aHz = 440;
    r.pitchIdx = 12 + 5 * (n - 1) > 55 ? 55 : 12 + 5 * (n - 1);
    r.fundMat = n % 6;
    r.octMat = n > 3 ? 0 : -1;
    r.isDiap = n >= 7 ? 1 : 0;
    r.fundTen = Real6(r.tension(n == 1 ? 1 : n == 2 ? 2 : 3, 0));
    r.octTen = Real6(r.tension(4, 0));
    r.diapFundTen = Real6(35.0L);
    r.diapOctTen = Real6(30.0L);
    return r;
}

void BM_freq(benchmark::State &state)
{
    const stringOb r = course(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.freq());
}
BENCHMARK(BM_freq);

void BM_tension(benchmark::State &state)
{
    const stringOb r = course(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.tension(3, 6));
}
BENCHMARK(BM_tension);

void BM_Diam(benchmark::State &state)
{
    const SettingsList s = defaults();
    const stringOb r = course(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.Diam(s));
}
BENCHMARK(BM_Diam);

void BM_RealToText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RealToText(0.3906L, 2));
}
BENCHMARK(BM_RealToText);

// Tensions, both diameters and their texts for fourteen courses.
void BM_fourteenCourses(benchmark::State &state)
{
    const SettingsList s = defaults();
    std::array<stringOb, 14> courses;
    for (int n = 1; n <= 14; ++n)
        courses[n - 1] = course(n);
    for (auto _ : state) {
        for (int n = 1; n <= 14; ++n) {
            stringOb &r = courses[n - 1];
            r.fundTen = Real6(r.tension(n == 1 ? 1 : n == 2 ? 2 : 3, 0));
            r.octTen = Real6(r.tension(4, 0));
            benchmark::DoNotOptimize(RealToText(r.Diam(s), 2));
            if (r.octMat >= 0)
                benchmark::DoNotOptimize(RealToText(r.Odiam(s), 2));
        }
    }
}
BENCHMARK(BM_fourteenCourses);

} // namespace

BENCHMARK_MAIN();
