-- The Lander hops off the pad and sets itself down again on its engine: a short burn up, a fall,
-- and a descent held to a vertical speed that shrinks with the height over the ground, so it
-- touches down slowly on its legs.
local TOUCHDOWN = 1.5  -- m/s, the speed of the last metres

-- The height of the lander's middle over the ground below as it stands, so heights count from its feet.
local standing = vessel.terrain_altitude
throttle(1)
engines(true)
stage()
steer(0)
wait(0.1)
-- Thrust over surface weight at full throttle, as mass-times-ratio: it rises as the fuel burns.
local thrust_per_weight = vessel.twr * vessel.mass
wait(3.9)
throttle(0)
wait_until(function() return vessel.vertical_speed < 0 end)
local top = vessel.terrain_altitude - standing
print(string.format("top at %.0f m over the ground after %.1f s", top, vessel.time))

local touchdown = 0
while vessel.situation == "flying" do
  local h = vessel.terrain_altitude - standing
  touchdown = -vessel.vertical_speed
  local target = -math.max(TOUCHDOWN, 0.25 * h)
  -- The thrust over weight that brings the speed to the target, reached by moving the throttle
  -- step by step (the engine's thrust does not follow the slider in proportion).
  local wanted = 1 + 0.5 * (target - vessel.vertical_speed)
  local full = thrust_per_weight / vessel.mass
  if vessel.fuel <= 0 then fail(string.format("out of fuel %.0f m over the ground", h)) end
  throttle(math.max(0, math.min(1, vessel.throttle + 0.5 * (wanted - vessel.twr) / full)))
  wait(0.02)
end
throttle(0)
print(string.format("touching down at %.1f m/s with %.3f fuel left", touchdown, vessel.fuel))
if touchdown > 3 then fail(string.format("touched down at %.1f m/s", touchdown)) end
wait(5)
if vessel.situation ~= "landed" and vessel.situation ~= "on pad" then fail("the lander did not stay down: " .. vessel.situation) end
