#pragma once
// The process-wide pseudo-random generator; safe to call from any thread.

namespace quarn
{
	// The next number, 0 to 32767.
	int qrand();
	// Restarts the sequence from seed.
	void qsrand(unsigned int seed);
}
