-- The Heavy Lifter puts its payload into a low orbit of the start body: the core engine and both
-- boosters off the pad, a gravity turn until the apoapsis is above the air, the core stage dropped
-- when dry, a coast out of the air, a burn along the horizon at the top until the periapsis is
-- clear of the air as well, and once round on rails to show that the orbit holds.
local atmosphere_top = 30000
local target_apoapsis = 42000
local target_periapsis = 34000

-- Space until an engine burns: a spent stage's separator first, then the engine above it.
local function next_stage()
  for _ = 1, 4 do
    if stage() == 0 then return false end
    wait(0.2)
    if vessel.engines_on then return true end
  end
  return vessel.engines_on
end

-- The heading for a height: straight up off the pad, then over towards the horizon (clockwise)
-- as the square root of the height, most of the way by 30 km.
local function pitch(altitude)
  if altitude < 500 then return 0 end
  return math.min(85, 90 * math.sqrt((altitude - 500) / 35000))
end

throttle(1)
engines(true)
stage()  -- the core engine
stage()  -- the boosters beside it
wait(0.1)
while vessel.apoapsis < target_apoapsis do
  steer(pitch(vessel.altitude))
  if not vessel.engines_on then
    if not next_stage() then fail("no stage left on the way up") end
    print(string.format("upper stage at %.0f s, %.0f m, %.0f m/s", vessel.time, vessel.altitude, vessel.speed))
  end
  wait(0.1)
end
throttle(0)
print(string.format("coasting up from %.0f m at %.0f s: apoapsis %.0f m", vessel.altitude, vessel.time, vessel.apoapsis))

steer(90)
wait_until(function() return vessel.altitude > atmosphere_top + 500 or vessel.vertical_speed < 0 end)
if vessel.altitude <= atmosphere_top then fail("the climb fell back into the air") end
warp_to_apoapsis(15)
engines(true)  -- time warp switches the throttle off
throttle(1)
while vessel.periapsis < target_periapsis do
  -- Along the horizon, nosed up while falling and down while still climbing, so the height holds
  -- through a long burn.
  steer(90 + math.max(-30, math.min(10, vessel.vertical_speed * 0.3)))
  if not vessel.engines_on then
    if not next_stage() then fail(string.format("out of fuel with the periapsis at %.0f m", vessel.periapsis)) end
    print(string.format("upper stage at %.0f s, %.0f m, %.0f m/s", vessel.time, vessel.altitude, vessel.speed))
  end
  wait(0.02)
end
throttle(0)
if vessel.situation ~= "in orbit" then fail("not in orbit: " .. vessel.situation) end
print(string.format("in orbit: apoapsis %.0f m, periapsis %.0f m, stage fuel %.2f, at %.0f s", vessel.apoapsis,
                    vessel.periapsis, vessel.stage_fuel, vessel.time))

warp_to(vessel.time + vessel.period)
print(string.format("after one orbit: apoapsis %.0f m, periapsis %.0f m", vessel.apoapsis, vessel.periapsis))
if vessel.situation ~= "in orbit" then fail("the orbit did not hold: " .. vessel.situation) end
