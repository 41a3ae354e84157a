-- A gravity-turn ascent of the Two-Stage Orbiter to a low orbit of the start body, then once round
-- it under time warp to show that the orbit holds.
local atmosphere_top = 30000
local target_apoapsis = 36000   -- the highest point of the climb, where the orbit is closed
local target_periapsis = 33000  -- clear of the air with a margin

-- Space until an engine burns: a spent stage's separator first, then the engine above it.
local function next_stage()
  for _ = 1, 4 do
    if stage() == 0 then return false end
    wait(0.2)
    if vessel.engines_on then return true end
  end
  return vessel.engines_on
end

-- The heading for a height: straight up off the pad, then over towards the horizon (clockwise),
-- halfway by about 5 km and most of the way by 20 km.
local function pitch(altitude)
  if altitude < 500 then return 0 end
  return math.min(75, 90 * math.sqrt((altitude - 500) / 20000))
end

throttle(1)
engines(true)
stage()
steer(0)
wait(0.1)
while vessel.apoapsis < target_apoapsis do
  steer(pitch(vessel.altitude))
  if not vessel.engines_on and not next_stage() then fail("no stage left on the way up") end
  wait(0.1)
end
throttle(0)
print(string.format("coasting up from %.0f m at %.0f s: apoapsis %.0f m", vessel.altitude, vessel.time, vessel.apoapsis))

-- Out of the air, warp to shortly before the top and burn along the horizon until the lowest point
-- is clear of the air too.
steer(90)
wait_until(function() return vessel.altitude > atmosphere_top + 500 or vessel.vertical_speed < 0 end)
if vessel.altitude <= atmosphere_top then fail("the climb fell back into the air") end
warp_to_apoapsis(15)
engines(true)  -- time warp switches the throttle off
throttle(1)
while vessel.periapsis < target_periapsis do
  if not vessel.engines_on and not next_stage() then
    fail(string.format("out of fuel with the periapsis at %.0f m", vessel.periapsis))
  end
  wait(0.02)
end
throttle(0)
if vessel.situation ~= "in orbit" then fail("not in orbit: " .. vessel.situation) end
local apoapsis, periapsis = vessel.apoapsis, vessel.periapsis
print(string.format("in orbit: apoapsis %.0f m, periapsis %.0f m, fuel %.3f, at %.0f s", apoapsis, periapsis,
                    vessel.fuel, vessel.time))

-- Once round on rails.
warp_to(vessel.time + vessel.period)
print(string.format("after one orbit: apoapsis %.0f m, periapsis %.0f m", vessel.apoapsis, vessel.periapsis))
if vessel.situation ~= "in orbit" then fail("the orbit did not hold: " .. vessel.situation) end
