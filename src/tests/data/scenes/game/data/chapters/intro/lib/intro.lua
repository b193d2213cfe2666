function greet() return "hello from intro" end
