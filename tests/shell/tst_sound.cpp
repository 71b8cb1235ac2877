// The tone generator's interface and the tick counter.
#include "shell/sound.h"

#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every speaker call as a short text; the clock advances one
// millisecond per reading and notes at which tick events were served.
struct FakeDevices : Speaker, TickSource, EventPump
{
    std::vector<std::string> calls;
    bool on = false;
    std::uint32_t now = 0;
    int served = 0;
    std::function<void()> onServe;

    bool isOn() const override { return on; }
    void start(std::uint16_t divisor) override
    {
        on = true;
        calls.push_back("start " + std::to_string(divisor));
    }
    void setDivisor(std::uint16_t divisor) override
    {
        calls.push_back("divisor " + std::to_string(divisor));
    }
    void stop() override
    {
        on = false;
        calls.push_back("stop");
    }
    std::uint32_t ticks() override { return now++; }
    void serveEvents() override
    {
        ++served;
        if (onServe) {
            auto once = std::move(onServe);
            onServe = nullptr;
            once();
        }
    }
    SoundDevices devices() { return {*this, *this, *this}; }
};

QStringList toList(const std::vector<std::string> &calls)
{
    QStringList out;
    for (const auto &c : calls)
        out << QString::fromStdString(c);
    return out;
}

} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void tone_data();
    void tone();
    void nestedToneChangesOnlyThePitch();
    void alertFigure();
    void tickWrapAround();
};

void TestSound::tone_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("servesEvents");

    QTest::newRow("19 Hz is silent") << 19 << 50 << QStringList{"stop"} << false;
    QTest::newRow("20 Hz sounds") << 20 << 50 << QStringList{"start 59659", "stop"} << false;
    QTest::newRow("392 Hz") << 392 << 50 << QStringList{"start 3043", "stop"} << false;
    QTest::newRow("5000 Hz sounds") << 5000 << 50 << QStringList{"start 238", "stop"} << false;
    QTest::newRow("5001 Hz is silent") << 5001 << 50 << QStringList{"stop"} << false;
    QTest::newRow("0 ms on and straight off")
        << 440 << 0 << QStringList{"start 2711", "stop"} << false;
    QTest::newRow("1000 ms serves nothing")
        << 440 << 1000 << QStringList{"start 2711", "stop"} << false;
    QTest::newRow("1001 ms serves events")
        << 440 << 1001 << QStringList{"start 2711", "stop"} << true;
    QTest::newRow("silent long wait serves events") << 6000 << 5000 << QStringList{"stop"} << true;
}

void TestSound::tone()
{
    QFETCH(int, frequency);
    QFETCH(int, duration);
    QFETCH(QStringList, calls);
    QFETCH(bool, servesEvents);
    FakeDevices fake;
    SoundTone(static_cast<std::uint16_t>(frequency), duration, fake.devices());
    QCOMPARE(toList(fake.calls), calls);
    QCOMPARE(fake.served > 0, servesEvents);
    QVERIFY(fake.now >= static_cast<std::uint32_t>(duration)); // it waited the whole time
    QVERIFY(!fake.on);
}

void TestSound::nestedToneChangesOnlyThePitch()
{
    FakeDevices fake;
    // The second press of the tone button, served from inside the first tone's wait.
    fake.onServe = [&] { SoundTone(262, 5000, fake.devices()); };
    SoundTone(392, 5000, fake.devices());
    QCOMPARE(toList(fake.calls), (QStringList{"start 3043", "divisor 4554", "stop", "stop"}));
}

void TestSound::alertFigure()
{
    FakeDevices fake;
    AlertSound(fake.devices());
    QCOMPARE(toList(fake.calls),
             (QStringList{"start 570", "stop", "start 603", "stop", "start 642", "stop"}));
    QCOMPARE(fake.served, 0);
    QVERIFY(fake.now >= 300);
}

void TestSound::tickWrapAround()
{
    FakeDevices fake;
    fake.now = 0xFFFFFFF0u;
    SoundTone(440, 100, fake.devices());
    // The start reading, 99 rounds and the reading that ends the wait, across the wrap.
    QCOMPARE(fake.now, 0xFFFFFFF0u + 101u);
}

QTEST_APPLESS_MAIN(TestSound)
#include "tst_sound.moc"
