/*
 * Tests the XML wrapper against files written into a fixture folder, which becomes the resource
 * folder for each test. They cover typed attribute getters with and without defaults, error
 * messages for missing attributes and for broken or absent files, and root lookup. They also check
 * element and attribute order, stable wrapper pointers, random input and the one-pass lookup of
 * several names. Messages are compared after the "[file:line] " prefix is stripped, since that
 * prefix depends on where the exception was raised.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include <quarn/Resource.h>
#include <quarn/file_could_not_open.h>
#include <qxml/qxml.h>

#include "randomText.h"

namespace
{
	// Writes XML texts into a folder of its own and makes it the resource folder.
	class XmlFiles : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// KELM_TEST_OUTPUT is supplied by the build; both levels are created, since mkdir does
			// not make parents and fails quietly when the folder exists.
			this->folder = qstr(KELM_TEST_OUTPUT) + "/qxml";
			mkdir(KELM_TEST_OUTPUT, 0755);
			mkdir(this->folder.c_str(), 0755);
			this->previousCwd = quarn::Resource::getCwd();
			// Documents are then opened by bare file name relative to this folder.
			quarn::Resource::setCwd(this->folder);
		}

		void TearDown() override
		{
			// Restored so later tests do not resolve files inside this folder.
			quarn::Resource::setCwd(this->previousCwd);
		}

		void write(const qstr& name, const std::string& text)
		{
			std::ofstream file((this->folder + "/" + name).c_str(), std::ios::binary | std::ios::trunc);
			file << text;
		}

		// The message of the exception the load raised, or "" when it loaded.
		qstr loadError(const qstr& name)
		{
			try
			{
				qxml::Document document(name);
				// The root lookup is part of the load, so a file without a root element also
				// reports an error here.
				document.getRoot();
			}
			catch (const quarn::exception& e)
			{
				return e.getMessage();
			}
			return "";
		}

		qstr folder;
		qstr previousCwd;
	};

	// The message without its "[file:line] " source prefix.
	std::string withoutSource(const qstr& message)
	{
		size_t end = message.find("] ");
		// Only a message that starts with "[" and holds "] " is cut; any other comes back whole.
		return (message.size() > 0 && message[0] == "[" && end != std::string::npos ? message.substr(end + 2) : std::string(message));
	}
}

TEST_F(XmlFiles, TypedGetters)
{
	this->write("typed.xml",
		"<?xml version=\"1.0\"?>\n"
		"<Root>\n"
		"  <Item s=\"text\" empty=\"\" t1=\"1\" t0=\"0\" tFalse=\"FaLsE\" tYes=\"yes\" f=\"1.5\" fNeg=\" -2.25xyz\"\n"
		"        fBad=\"abc\" fHuge=\"1e999\" fComma=\"3,5\" fHex=\"0x10\" Case=\"upper\"/>\n"
		"</Root>\n");
	qxml::Document document("typed.xml");
	qxml::Node* item = document.getRoot("Root")->getFirstChild();
	ASSERT_NE(nullptr, item);

	struct StringCase { const char* name; const char* expected; const char* withDefault; };
	const StringCase strings[] = {
		{ "s", "text", "text" },
		{ "empty", "", "" },
		{ "Case", "upper", "upper" },
		{ "case", nullptr, "default" },
		{ "missing", nullptr, "default" },
	};
	for (const StringCase& c : strings)
	{
		SCOPED_TRACE(c.name);
		if (c.expected != nullptr)
		{
			EXPECT_EQ(c.expected, item->getString(c.name));
		}
		else
		{
			// Lookups are case sensitive: "case" does not find "Case".
			EXPECT_THROW(item->getString(c.name), qxml::_XMLException);
		}
		EXPECT_EQ(c.withDefault, item->getString(c.name, "default"));
	}

	struct BoolCase { const char* name; int expected; bool withTrueDefault; bool withFalseDefault; };
	const BoolCase bools[] = {
		{ "t1", 1, true, true },
		{ "t0", 0, false, false },
		{ "tFalse", 0, false, false },
		{ "tYes", 1, true, true },
		{ "empty", 0, false, false },
		{ "missing", -1, true, false },
	};
	for (const BoolCase& c : bools)
	{
		SCOPED_TRACE(c.name);
		if (c.expected >= 0)
		{
			// "tYes" reads as true and "FaLsE" as false, so toBool handles more than the digits 0
			// and 1.
			EXPECT_EQ(c.expected == 1, item->getBool(c.name));
		}
		else
		{
			EXPECT_THROW(item->getBool(c.name), qxml::_XMLException);
		}
		EXPECT_EQ(c.withTrueDefault, item->getBool(c.name, true));
		EXPECT_EQ(c.withFalseDefault, item->getBool(c.name, false));
	}

	struct FloatCase { const char* name; bool present; float expected; };
	const FloatCase floats[] = {
		{ "f", true, 1.5f },
		{ "fNeg", true, -2.25f },
		{ "fBad", true, 0.0f },
		{ "empty", true, 0.0f },
		{ "fHuge", true, FLT_MAX },
		{ "fComma", true, 3.0f },
		{ "s", true, 0.0f },
		{ "missing", false, 5.0f },
	};
	for (const FloatCase& c : floats)
	{
		SCOPED_TRACE(c.name);
		if (c.present)
		{
			EXPECT_EQ(c.expected, item->getFloat(c.name));
		}
		else
		{
			EXPECT_THROW(item->getFloat(c.name), qxml::_XMLException);
		}
		// A present attribute is converted even when it is not a number: no default then.
		EXPECT_EQ(c.expected, item->getFloat(c.name, 5.0f));
	}
}

TEST_F(XmlFiles, MissingAttributeNamesFileAndLine)
{
	// The blank second line puts Item on row 3, which the message must name.
	this->write("lines.xml", "<Root>\n\n  <Item a=\"1\"/>\n</Root>\n");
	qxml::Document document("lines.xml");
	qxml::Node* item = document.getRoot()->getFirstChild();
	try
	{
		item->getString("missing");
		FAIL() << "no exception";
	}
	catch (const qxml::_XMLException& e)
	{
		EXPECT_EQ("XML property doesn't exist: missing, in file lines.xml, line 3", withoutSource(e.getMessage()));
		// The source prefix names Node.cpp, where findPropertyValue throws.
		EXPECT_EQ("[Node.cpp:", e.getMessage().substr(0, 10));
	}
	// The noThrow form returns null instead of throwing.
	EXPECT_EQ(nullptr, item->findPropertyValue("missing", true));
	EXPECT_STREQ("1", item->findPropertyValue("a", false));
}

TEST_F(XmlFiles, LoadFailures)
{
	const qstr rule = "----------------------------------------------------------";
	struct Case { const char* name; const char* text; qstr expected; };
	const Case cases[] = {
		{ "empty.xml", "",
			"An error occcured parsing XML file 'empty.xml': Error document empty." },
		{ "row3.xml", "<Root>\n  <A/>\n   <B x=\"1\" <C/>   \n</Root>\n",
			"An error occcured parsing XML file 'row3.xml': Error reading Attributes. [row 3, column 13]\n" + rule +
			"\n<B x=\"1\" <C/>\n" + rule },
		{ "unclosed.xml", "<Root>\n<A>\n",
			"An error occcured parsing XML file 'unclosed.xml': Error reading end tag. [row 3, column 1]\n" + rule +
			"\n\n" + rule },
		{ "comment.xml", "<!-- nothing but a comment -->\n",
			"No root node found in XML file 'comment.xml'!" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->write(c.name, c.text);
		qstr message = this->loadError(c.name);
		EXPECT_EQ(std::string(c.expected), withoutSource(message));
	}
	// A path with "sub/.." still reaches empty.xml, and the message names the file as "empty.xml".
	EXPECT_THROW(qxml::Document("./sub/../empty.xml"), qxml::_XMLException);
	EXPECT_EQ("An error occcured parsing XML file 'empty.xml': Error document empty.",
		withoutSource(this->loadError("./sub/../empty.xml")));
	// A missing file raises the resource error, not an XML parse error.
	EXPECT_THROW(qxml::Document("does-not-exist.xml"), quarn::_file_could_not_open);
	// A folder is not a document.
	mkdir((this->folder + "/folder.xml").c_str(), 0755);
	EXPECT_THROW(qxml::Document("folder.xml"), quarn::_file_could_not_open);
}

TEST_F(XmlFiles, RootLookup)
{
	this->write("dataset.xml", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<Dataset name=\"d\">\n</Dataset>\n");
	{
		qxml::Document document("dataset.xml");
		qxml::Node* root = document.getRoot("Dataset");
		ASSERT_NE(nullptr, root);
		EXPECT_EQ("Dataset", root->getValue());
		EXPECT_TRUE(*root == "Dataset");
		EXPECT_TRUE(*root != qstr("Other"));
		// The root found by name and the root found without one are the same wrapper.
		EXPECT_EQ(root, document.getRoot());
		EXPECT_EQ("dataset.xml", root->getFilename());
	}
	{
		qxml::Document document("dataset.xml");
		try
		{
			document.getRoot("Other");
			FAIL() << "no exception";
		}
		catch (const qxml::_XMLException& e)
		{
			EXPECT_EQ("Root node type is not 'Other' in XML file 'dataset.xml'!", withoutSource(e.getMessage()));
		}
		// Once found, the root is handed out without a further test.
		EXPECT_EQ("Dataset", document.getRoot("Other")->getValue());
	}
}

TEST_F(XmlFiles, WalksElementsAndAttributesInOrderWithStableWrappers)
{
	this->write("walk.xml",
		"<Root>\n"
		"  text before\n"
		"  <!-- a comment -->\n"
		"  <A z=\"1\" y=\"2\" x=\"3\"/>\n"
		"  more text\n"
		"  <B/>\n"
		"  <![CDATA[ data ]]>\n"
		"  <C><Inner/></C>\n"
		"</Root>\n");
	qxml::Document document("walk.xml");
	qxml::Node* root = document.getRoot();
	qstr names;
	// Text, the comment and CDATA between the elements are skipped, and Inner, a grandchild, is
	// not visited.
	for (qxml::Node* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling())
	{
		names += child->getValue() + ";";
	}
	EXPECT_EQ("A;B;C;", names);

	qxml::Node* a = root->getFirstChild();
	EXPECT_EQ(a, root->getFirstChild());
	EXPECT_EQ(a->getNextSibling(), root->getFirstChild()->getNextSibling());
	EXPECT_EQ(nullptr, a->getFirstChild());
	// Element A sits on the fourth line of the text written above.
	EXPECT_EQ(4, a->getLine());

	qstr attributes;
	for (qxml::Property* p = a->getFirstProperty(); p != nullptr; p = p->next())
	{
		attributes += p->getName() + "=" + p->getValue() + ";";
	}
	// Attributes come back in document order, not sorted by name.
	EXPECT_EQ("z=1;y=2;x=3;", attributes);
	EXPECT_EQ(a->getFirstProperty(), a->getFirstProperty());
	EXPECT_EQ(a->getFirstProperty()->next(), a->getFirstProperty()->next());
	// B has no attributes, so its first property is null.
	EXPECT_EQ(nullptr, a->getNextSibling()->getFirstProperty());
}

TEST_F(XmlFiles, RandomBytesNeverCrash)
{
	// A fixed seed makes every run feed the same 300 texts.
	std::mt19937 random(1112);
	const std::vector<std::string> pieces = { "<", ">", "/", "=", "\"", "'", "a", "b", " ", "\n", "<!--", "-->", "<?xml", "?>",
		"&amp;", "&#", ";", "<![CDATA[", "]]>", "\xef\xbb\xbf", "\xff", "\xc3" };
	for (int i = 0; i < 300; ++i)
	{
		std::string text = kelmtest::randomText(random, 30, 6, pieces);
		this->write("random.xml", text);
		// Any quarn::exception is an accepted outcome; only a crash fails the test.
		try
		{
			qxml::Document document("random.xml");
			qxml::Node* root = document.getRoot();
			for (qxml::Node* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling())
			{
				child->getString("a", "");
				child->getFloat("b", 0.0f);
			}
		}
		catch (const quarn::exception&)
		{
		}
	}
}

TEST_F(XmlFiles, SeveralAttributesFoundInOnePass)
{
	// "ab" comes before "a", so matching must compare whole names, not prefixes; the empty "size"
	// must still count as found.
	this->write("several.xml", "<?xml version=\"1.0\"?>\n<Image ab=\"2\" a=\"1\" size=\"\" w=\"7\"/>\n");
	qxml::Document document("several.xml");
	qxml::Node* root = document.getRoot();
	// "b" and "" match no attribute, so their slots must come back null.
	const char* names[] = { "a", "ab", "b", "size", "w", "" };
	const char* values[6] = { "x", "x", "x", "x", "x", "x" };
	root->findPropertyValues(names, 6, values);
	const char* expected[] = { "1", "2", nullptr, "", "7", nullptr };
	for (int i = 0; i < 6; ++i)
	{
		SCOPED_TRACE(names[i]);
		if (expected[i] == nullptr)
		{
			EXPECT_EQ(nullptr, values[i]);
		}
		else
		{
			ASSERT_NE(nullptr, values[i]);
			EXPECT_STREQ(expected[i], values[i]);
		}
		// The one-name lookups agree with the pass over all of them.
		const char* single = root->findPropertyValue(names[i], true);
		// Only presence is compared, because values[i] is already checked against expected above.
		EXPECT_EQ(values[i] == nullptr, single == nullptr);
	}
	EXPECT_THROW(root->findPropertyValue("missing", false), qxml::_XMLException);
}
