#pragma once
// Draws the synthetic live picture of a channel: a moving pattern, the channel name, the
// time, and the PTZ position and zoom.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>

struct PtzPosition {
    int pan = 0;      // degrees 0..359
    int tilt = 0;     // degrees -90..90
    int zoom = 10;    // tenths: 10 = 1.0x
};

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
