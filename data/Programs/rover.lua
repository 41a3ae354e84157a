-- The Rover drives 50 m, off the 40 m launch pad onto the ground, and stops there. Both wheels are
-- switched on and driven through the steering input (a heading held far off keeps the input full);
-- letting go brakes. A crude cruise control keeps it near 4 m/s: faster, and the pad's edge or a
-- bump throws it over. The distance is the arc along the ground from where it stood.
local DISTANCE = 50
local CRUISE = 4

wait(1)
if use_all("Wheel") == 0 then fail("the rover has no wheel") end
local radius = body().radius
local start = vessel.position_angle
local function driven() return math.abs(vessel.position_angle - start) * math.pi / 180 * radius end
while driven() < DISTANCE do
  if vessel.speed < CRUISE then steer(90) else steer() end
  wait(0.1)
  if vessel.situation == "destroyed" then fail(string.format("the rover broke after %.0f m", driven())) end
  if vessel.time > 60 then fail(string.format("only %.0f m in a minute", driven())) end
end
steer()
wait_until(function() return vessel.speed < 0.2 end)
wait(2)
print(string.format("stopped after %.1f m, %s", driven(), vessel.situation))
if vessel.situation ~= "landed" and vessel.situation ~= "on pad" then fail("the rover did not stay down: " .. vessel.situation) end
