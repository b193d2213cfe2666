#pragma once
// The demo's sounds, synthesised: mono samples at one rate, encoded as Ogg Vorbis with
// libvorbisenc by the project's clip writer under a fixed stream serial, so two builds write
// the same bytes.

#include <string>
#include <vector>

namespace demoassets
{
	const int soundRate = 22050;

	// Samples -1..1 at soundRate.
	using Samples = std::vector<float>;

	Samples pickupChime();
	// The short tick of a button or an item slot.
	Samples clickTick();
	Samples doorUnlock();
	Samples combineSparkle();
	Samples lampIgnite();
	// Loops without a seam: its end leads into its start.
	Samples seaWaves(float seconds);
	// A short tune in a minor key that repeats cleanly.
	Samples hutTheme();
	Samples endingTheme();
	// Wind, oars and a slow tune under the crossing cut-scene.
	Samples crossingSoundtrack(float seconds);

	std::vector<unsigned char> encodeVorbis(const Samples& samples, int serial);
}
