/*
 * Saves a variable difference file again and again while the writer is being killed, and checks
 * each time that the file on disk is exactly one of the two saved versions, still loads, and that
 * leftover temporaries stay within one extra folder entry.
 */
#include <gtest/gtest.h>

#include "KillWhileWriting.h"
#include "variables_support.h"

using DifferenceFileKillTest = VariablesTest;

// A writer killed at any moment leaves the old or the new file whole, never a mix.
TEST_F(DifferenceFileKillTest, KilledWhileSavingLeavesACompleteFile)
{
	VariableDictionary versions[2];
	for (int i = 0; i < 2; ++i)
	{
		for (int n = 0; n < 200; ++n)
		{
			// Version 0 holds 200-byte values and version 1 holds 500-byte values, with the letter
			// shifted by one. The two texts therefore differ in size and content.
			versions[i]["var" + qstr(n)].set(qstr(std::string(200 + 300 * i, (char)('a' + (n + i) % 26))), true);
		}
	}
	const std::string texts[2] = { versions[0].getDiffText(), versions[1].getDiffText() };
	ASSERT_NE(texts[0].size(), texts[1].size());
	const std::string filename = this->path("vars.diff");
	versions[0].saveDiff(filename);
	const int entries = kelmtest::folderEntryCount(this->folder);

	kelmtest::killWhileWriting(200,
		[&](int, int i) { versions[i % 2].saveDiff(filename); },
		[&](int round) {
			std::string onDisk = quarn::File::read(filename);
			ASSERT_TRUE(onDisk == texts[0] || onDisk == texts[1]) << "round " << round << ": " << onDisk.size() << " bytes";
			VariableDictionary loaded;
			ASSERT_TRUE(loaded.loadDiff(filename, true, true, true, false)) << "round " << round;
			ASSERT_LE(kelmtest::folderEntryCount(this->folder), entries + 1) << "round " << round << ": temporaries pile up";
		});
}
