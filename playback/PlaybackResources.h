#pragma once
// The templates of the playback window (110), its remote playback page (103), the page's
// full-screen tool bar (245), the record calendar (106) and the hour/minute bar (107),
// registered with the layer once.

void RegisterPlaybackResources();
