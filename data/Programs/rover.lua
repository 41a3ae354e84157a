-- The Rover drives 50 m, off the 40 m launch pad onto the ground, and stops there. Its first wheel is
-- switched on and driven through the steering input (a heading held far off keeps the input full);
-- letting go brakes. A crude cruise control keeps it near 4 m/s: faster, and the pad's edge or a
-- bump throws it over.
local DISTANCE = 50
local CRUISE = 4

wait(1)
if not use("Wheel") then fail("the rover has no wheel") end
local distance, last = 0, vessel.time
while distance < DISTANCE do
  if vessel.speed < CRUISE then steer(90) else steer() end
  wait(0.1)
  distance = distance + math.abs(vessel.horizontal_speed) * (vessel.time - last)
  last = vessel.time
  if vessel.situation == "destroyed" then fail(string.format("the rover broke after %.0f m", distance)) end
  if vessel.time > 60 then fail(string.format("only %.0f m in a minute", distance)) end
end
steer()
wait_until(function() return vessel.speed < 0.2 end)
wait(2)
print(string.format("stopped after %.1f m, %s", distance, vessel.situation))
if vessel.situation ~= "landed" and vessel.situation ~= "on pad" then fail("the rover did not stay down: " .. vessel.situation) end
