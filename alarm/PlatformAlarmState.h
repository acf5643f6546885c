#pragma once
// What the logic module says of one alarm source: armed, alarming, a zone bypassed. False
// when no logic module is there.

bool PlatformArmed(const char* id, int number, int type, int category);
bool PlatformActive(const char* id, int number, int type, int category);
bool PlatformBypassed(const char* hostId, int zone);
