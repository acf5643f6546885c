#pragma once
// Draws the synthetic live picture of a channel: a moving pattern, the channel name, the
// time, and the PTZ position and zoom. A PTZ camera shows its view of a fixed panorama, so
// moving, zooming and going to a preset change what it shows.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>

struct PtzPosition {
    int pan = 0;      // degrees 0..359
    int tilt = 0;     // degrees -90..90
    int zoom = 10;    // tenths: 10 = 1.0x
    // The lens and the dome's switches.
    int focus = 50;   // 0..100
    int iris = 50;    // 0..100
    bool light = false;
    bool aux1 = false;
    bool aux2 = false;
};

// The field of view of a PTZ camera in degrees at its zoom (60 across at 1.0x).
double PtzFieldOfView(int zoom);

struct FrameSpec {
    QByteArray title;           // channel name (UTF-8)
    int width = 704;
    int height = 576;
    std::uint32_t sequence = 0; // moves the pattern
    std::int64_t wallMs = 0;    // the time shown (local time)
    PtzPosition ptz;
    bool showPtz = false;
};

// A new image each call: published frames are never written again.
std::shared_ptr<const QImage> RenderChannelFrame(const FrameSpec& spec);
// The moving pattern alone, into an existing image of the frame's size.
void FillFramePattern(QImage& image, std::uint32_t sequence);
