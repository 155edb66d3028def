#pragma once
// Private to engine/audio: the OpenAL extensions the backend asks for at run time (float
// buffers, HRTF, the loopback device). OpenAL Soft declares them in its alext.h; a library
// without that header (the browser's OpenAL, which offers float buffers and HRTF but no
// loopback) gets the same public values here, and the backend's run-time checks decide.

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define ALC_HRTF_SOFT 0x1992
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
typedef ALCdevice*(ALC_APIENTRY* LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef ALCboolean(ALC_APIENTRY* LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice* device, ALCsizei freq,
                                                                   ALCenum channels, ALCenum type);
typedef void(ALC_APIENTRY* LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer,
                                                   ALCsizei samples);
#endif
