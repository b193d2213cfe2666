#pragma once
// Random texts for the tests that feed a reader garbage and check that it never crashes.
// The draws from random are always made in the same order, so a seed names one fixed set of texts.

#include <random>
#include <string>
#include <vector>

namespace kelmtest
{
	// Fewer than maxLength pieces; each is one random byte one time in byteOdds, otherwise one of pieces.
	inline std::string randomText(std::mt19937& random, int maxLength, int byteOdds, const std::vector<std::string>& pieces)
	{
		std::string text;
		int length = (int)(random() % maxLength);
		for (int j = 0; j < length; ++j)
		{
			text += (random() % byteOdds == 0 ? std::string(1, (char)(random() % 256)) : pieces[random() % pieces.size()]);
		}
		return text;
	}

	// The same with every byte of alphabet as a piece.
	inline std::string randomText(std::mt19937& random, int maxLength, int byteOdds, const std::string& alphabet)
	{
		std::vector<std::string> pieces;
		for (char c : alphabet)
		{
			pieces.push_back(std::string(1, c));
		}
		return randomText(random, maxLength, byteOdds, pieces);
	}
}
