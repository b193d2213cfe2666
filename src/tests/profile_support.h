#pragma once
// Fixture of the profile tests: the test game with a user data folder, the state variable
// "gold" frozen and locked as at start-up, the achievements library started and the
// placeholder profile current with its achievement profile selected.

#include <fstream>
#include <string>

#include "game_support.h"

class ProfileTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		this->user = std::string(Session::getUserFolder());
		qdir::create(this->user);
		VariableDictionary::create("gold", "0", true);
		VariableDictionary::freezeDefaults();
		VariableDictionary::system().locked = true;
		Session::initAchievements(this->user);
		// As at start-up: the placeholder is current and its achievement profile selected.
		Session::profile->load();
	}

	std::string read(const std::string& name) const
	{
		std::ifstream in(this->user + name, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void setGold(const std::string& value) { VariableDictionary::system().get("gold").set(value, true); }
	std::string gold() const { return VariableDictionary::system().get("gold").value; }

	std::string user;
};
