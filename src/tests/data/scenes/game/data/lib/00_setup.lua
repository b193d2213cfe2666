-- Every handler writes into the test's journal through note(), bound by the test.
ui = ui or {}
frames = 0
