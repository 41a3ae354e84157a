-- The Heavy Lifter to a low orbit: both first-stage engines and the two boosters at once, a gravity
-- turn to an apoapsis above the air, a coast up to it and a burn along the horizon until the
-- periapsis is above the air too. The core stage drops as soon as its tanks run dry.
local TARGET_APOAPSIS = 42000
local TARGET_PERIAPSIS = 34000

throttle(1)
engines(true)
stage()  -- the core engine
stage()  -- the boosters beside it

local staged = false
local function stage_when_dry()
  if staged or vessel.time < 3 or vessel.stage_fuel > 0 then return end
  use("Separator 6")
  wait(0.3)
  stage()
  wait(0.5)  -- the new engines' tanks count from the next steps on
  staged = true
  print(string.format("upper stage at %.0f s, %.0f m, %.0f m/s", vessel.time, vessel.altitude, vessel.speed))
end

-- Tilted with the square root of the height: steep through the thick air, nearly level at 35 km.
local function pitch()
  return math.min(85, 90 * math.sqrt(math.max(0, vessel.altitude - 500) / 35000))
end

while vessel.apoapsis < TARGET_APOAPSIS do
  steer(pitch())
  stage_when_dry()
  wait(0.1)
end
throttle(0)
print(string.format("coasting: apoapsis %.0f m at %.0f s", vessel.apoapsis, vessel.time))

steer(90)
wait_until(function() return vessel.altitude > 30000 and vessel.vertical_speed < 60 end)
throttle(1)
while vessel.periapsis < TARGET_PERIAPSIS do
  -- Along the horizon, nosed up while falling and down while still climbing, so the height holds.
  steer(90 + math.max(-30, math.min(10, vessel.vertical_speed * 0.3)))
  stage_when_dry()
  if staged and vessel.stage_fuel <= 0 then fail(string.format("out of fuel at periapsis %.0f m", vessel.periapsis)) end
  wait(0.1)
end
throttle(0)
print(string.format("in orbit: %.0f x %.0f m, %.2f fuel left", vessel.periapsis, vessel.apoapsis, vessel.stage_fuel))
if vessel.situation ~= "in orbit" then fail("not in orbit: " .. vessel.situation) end
