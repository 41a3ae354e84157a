-- To the moon and back for the Lunar Lander: a gravity-turn ascent to a low orbit of the start body,
-- the transfer burn at the moon's phase angle, a coast into the moon's sphere of influence, capture
-- into a low orbit of it, the carrier dropped, a landing on the legs, a stay, take-off to orbit, the
-- burn home and a fall into the start body's air under the parachute.
local home, moon = body(), body("Luma")
local separators = { "Separator 6", "Separator 2" }
local next_separator = 1

local function log(fmt, ...) print(string.format("%7.0f s  " .. fmt, vessel.time, ...)) end
local function clamp(x, lo, hi) return math.max(lo, math.min(hi, x)) end
local function wrap(a) return (a + 180) % 360 - 180 end
-- The direction of travel as a heading (degrees clockwise from the local vertical).
local function prograde() return math.deg(math.atan(-vessel.horizontal_speed, vessel.vertical_speed)) end
local function retrograde() return prograde() + 180 end

-- The next separator, and the engines above it lit.
local function separate()
  log("separating at %.0f m, %.0f m/s", vessel.altitude, vessel.speed)
  use(separators[next_separator])
  next_separator = next_separator + 1
  wait(0.5)
  stage()
  wait(0.1)
end

-- Burns at `heading()` (a function, read every step) until `done()`, dropping a stage that runs dry.
local function burn(heading, done, power)
  engines(true)
  throttle(power or 1)
  while not done() do
    steer(heading())
    if not vessel.engines_on and vessel.throttle > 0 then
      wait(0.1)
      if not vessel.engines_on then
        if next_separator > #separators then fail("out of fuel") end
        separate()
      end
    end
    wait(0.02)
  end
  throttle(0)
end

-- Turns to `heading` before a burn; time warp needs the engines quiet.
local function face(heading)
  throttle(0)
  steer(heading)
  wait_until(function() return math.abs(wrap(vessel.angle - heading)) < 2 end)
  wait(2)
end

---------------------------------------------------------------- ascent to a low orbit
local parking = 50000
throttle(1)
engines(true)
stage()
steer(0)
wait(1)
burn(function()
  local a = vessel.altitude
  return a < 1000 and 0 or math.min(88, 90 * ((a - 1000) / 15000) ^ 0.5)
end, function() return vessel.apoapsis >= parking end)
log("coasting to an apoapsis of %.0f m", vessel.apoapsis)
steer(90)
wait_until(function() return vessel.altitude > home.atmosphere end)
warp_to_apoapsis(25)
face(90)
burn(function() return 90 end, function() return vessel.periapsis > 40000 end)
log("in orbit: %.0f x %.0f m", vessel.periapsis, vessel.apoapsis)
if vessel.situation ~= "in orbit" then fail("no orbit: " .. vessel.situation) end

---------------------------------------------------------------- transfer to the moon
-- A Hohmann transfer out to the moon's orbit takes half the transfer ellipse's period; the moon must
-- lead the vessel by what it leaves of half a turn in that time. Both revolve clockwise.
local r1 = home.radius + (vessel.periapsis + vessel.apoapsis) / 2
local a = (r1 + moon.orbit_height) / 2
local transfer_time = math.pi * math.sqrt(a ^ 3 / home.mu)
local lead = 180 - math.abs(moon.angular_speed) * transfer_time
local vessel_rate = 360 / vessel.period
local function moon_lead() return (vessel.position_angle - body("Luma").angle) % 360 end
local burn_time = time() + ((moon_lead() - lead) % 360) / (vessel_rate - math.abs(moon.angular_speed))
log("transfer: the moon must lead by %.1f°, burn in %.0f s", lead, burn_time - time())
warp_to(burn_time - 60)
face(prograde())
wait_until(function() return time() >= burn_time - 12 end)
burn(prograde, function() return vessel.apoapsis >= moon.orbit_height - home.radius end)
local function encounter()
  for _, s in ipairs(trajectory()) do
    if s.exit == "encounter" then return s end
  end
end
local e = encounter()
if not e then fail(string.format("no encounter with the moon (moon lead %.1f°)", moon_lead())) end
log("encounter at %.0f s", e["end"])

---------------------------------------------------------------- into the moon's sphere of influence
warp_to(e["end"] + 60)
wait_until(function() return vessel.body == "Luma" end)
log("in the moon's sphere of influence: periapsis %.0f m", vessel.periapsis)
-- Aim at a low periapsis with a small sideways burn: which side lowers it is tried for a moment.
local low, high = 12000, 25000
if vessel.periapsis < low or vessel.periapsis > high then
  local side = vessel.periapsis > high and 90 or -90
  face(prograde() + side)
  local before = vessel.periapsis
  burn(function() return prograde() + side end, function() return true end, 0.05)
  wait(1)
  if (vessel.periapsis - before) * (before - (low + high) / 2) > 0 then side = -side end
  face(prograde() + side)
  burn(function() return prograde() + side end, function()
    return vessel.periapsis > low and vessel.periapsis < high
  end, 0.05)
end
log("moon periapsis %.0f m, in %.0f s", vessel.periapsis, vessel.time_to_periapsis)

---------------------------------------------------------------- capture and descent
warp_to_periapsis(60)
face(retrograde())
wait_until(function() return vessel.time_to_periapsis < 15 end)
burn(retrograde, function() return vessel.apoapsis > 0 and vessel.apoapsis < 60000 end)
log("moon orbit: %.0f x %.0f m", vessel.periapsis, vessel.apoapsis)
warp_to_periapsis(60)
-- The carrier takes off most of the orbital speed; the lander drops it with some way on, so it
-- comes down far ahead, and brakes the rest.
face(retrograde())
burn(retrograde, function() return math.abs(vessel.horizontal_speed) < 120 end)
if next_separator == 2 then separate() end
use_all("Landing Leg")
face(retrograde())
engines(true)
throttle(1)
wait(0.1)
local full_thrust = vessel.thrust  -- the lander's
throttle(0)
-- A flat place to stand: the first ahead whose ground slopes under 5° over the lander's width and
-- 50 m, and under 8° over 120 m (the feet slide from about 20°).
local function slope(angle, half)
  local d = math.deg(half / moon.radius)
  return math.deg(math.atan(math.abs(terrain(angle + d) - terrain(angle - d)), 2 * half))
end
local ahead = vessel.horizontal_speed > 0 and 1 or -1
local site
for metres = 1000, 8000, 10 do
  local a = vessel.position_angle + ahead * math.deg(metres / moon.radius)
  if slope(a, 5) < 5 and slope(a, 25) < 5 and slope(a, 60) < 8 then
    site = a
    break
  end
end
if not site then fail("no flat ground ahead") end
-- Brake so the speed across is gone over the site.
local function to_site() return wrap(site - vessel.position_angle) * ahead * math.pi / 180 * moon.radius end
log("a flat site %.0f m ahead", to_site())
wait_until(function()
  steer(retrograde())
  local v = math.abs(vessel.horizontal_speed)
  return to_site() <= v * v / (2 * full_thrust / vessel.mass)
end)
burn(retrograde, function() return math.abs(vessel.horizontal_speed) < 0.5 end)
log("%.0f m from the site, the ground there slopes %.1f°", to_site(), slope(vessel.position_angle, 5))
log("falling from %.0f m above the ground", vessel.terrain_altitude)
-- Falling: brake so that the speed follows the stopping distance at 2.5 m/s², and 1 m/s for the
-- last metres. The feet stand about 4.4 m below the vessel's reference point, and the ground under
-- them may stand higher than under its centre.
local feet = 5.5
local function descend()
  engines(true)
  local speed = vessel.speed
  while vessel.situation ~= "landed" do
    speed = vessel.speed  -- the last speed before the feet touch
    local h = math.max(0, vessel.terrain_altitude - feet)
    local target = -math.max(1, math.sqrt(2 * 2.5 * h))
    local follow = target < -1 and 2.5 or 0  -- the profile's own braking, ahead of the error
    local up = math.max(0, moon.gravity + follow + (target - vessel.vertical_speed) * 5)
    -- Across: drift towards the site while high, hold still over the last metres.
    local wanted = h > 10 and ahead * clamp(to_site() * 0.1, -3, 3) or 0
    local across = clamp((wanted - vessel.horizontal_speed) * 0.8, -0.35 * up, 0.35 * up)
    -- The heading counts clockwise, the speed across counter-clockwise.
    steer(up > 0 and math.deg(math.atan(-across, up)) or 0)
    throttle(clamp(math.sqrt(up * up + across * across) * vessel.mass / full_thrust, 0, 1) ^ (1 / 1.6))
    wait(0.02)
  end
  throttle(0)
  steer()  -- let the legs settle on the slope
  return speed
end
local touchdown = descend()
log("touchdown at %.2f m/s with %d parts", touchdown, vessel.parts)
if touchdown > 3 then fail(string.format("touched down at %.2f m/s", touchdown)) end
local lander_parts = vessel.parts
wait(10)
if vessel.situation ~= "landed" or vessel.parts < lander_parts then fail("the lander did not stay whole on its legs") end
log("standing on the moon")

---------------------------------------------------------------- back to orbit and home
steer(0)
burn(function() return vessel.terrain_altitude < 500 and 0 or 70 end,
  -- Standing still the path is a fall straight down with no apoapsis: off the ground first.
  function() return vessel.situation == "flying" and vessel.apoapsis > 20000 and vessel.apoapsis < math.huge end)
warp_to_apoapsis(15)
face(90)
burn(function() return 90 end, function() return vessel.periapsis > 12000 end)
log("moon orbit again: %.0f x %.0f m", vessel.periapsis, vessel.apoapsis)
-- The way out must leave the moon against its motion: the escape's asymptote turns from the burn's
-- direction by the hyperbola's angle.
local v_home = math.sqrt(home.mu * 2 * (home.radius + 20000) /
  ((home.radius + 20000 + moon.orbit_height) * moon.orbit_height))
local v_inf = math.abs(moon.angular_speed) * math.pi / 180 * moon.orbit_height - v_home
local r = moon.radius + vessel.altitude
local turn = math.deg(math.acos(-1 / (1 + r * v_inf ^ 2 / moon.mu))) - 90
local function burn_angle() return body("Luma").angle + 180 + turn end
local rate = 360 / vessel.period
local wait_s = ((vessel.position_angle - burn_angle()) % 360) / rate
warp_to(time() + wait_s - 40)
face(prograde())
wait_until(function() return (vessel.position_angle - burn_angle()) % 360 < 3 end)
-- Until the trajectory falls back into the start body's air, or the burn stops bringing it closer.
local function home_periapsis()
  for _, seg in ipairs(trajectory()) do
    if seg.body == home.name then return seg.periapsis end
  end
  return math.huge
end
local best = math.huge
burn(prograde, function()
  local pe = home_periapsis()
  if pe > best + 1000 then return true end
  best = math.min(best, pe)
  return pe < 20000
end)
log("leaving the moon: periapsis at %s %.0f m", home.name, home_periapsis())
local exit_time
for _, seg in ipairs(trajectory()) do
  if seg.exit == "escape" then exit_time = seg["end"] end
end
if not exit_time then fail("the way home does not leave the moon") end
warp_to(exit_time + 60)
wait_until(function() return vessel.body == home.name end)
log("back at %s: periapsis %.0f m", home.name, vessel.periapsis)
if vessel.periapsis > 25000 or vessel.periapsis < 5000 then
  local dir = vessel.periapsis > 25000 and retrograde or prograde
  face(dir())
  burn(dir, function() return vessel.periapsis < 25000 and vessel.periapsis > 5000 end, 0.1)
end
warp_to(time() + vessel.time_to_periapsis, function() return vessel.altitude < home.atmosphere end)
wait_until(function() return vessel.altitude < home.atmosphere end)
log("in %s's air at %.0f m/s", home.name, vessel.speed)

---------------------------------------------------------------- down under the parachute
-- The canopy opens below 2 500 m above the ground and 200 m/s; the thin air may leave the lander
-- faster than that so low, so what is left in its tank brakes it to within the canopy's limit.
engines(true)
local next_try = 0
while vessel.parachute == "packed" and vessel.situation == "flying" do
  steer(retrograde())
  throttle((vessel.terrain_altitude < 3500 and vessel.speed > 185) and 1 or 0)
  if time() >= next_try then
    use("Parachute")
    next_try = time() + 0.5
  end
  wait(0.02)
end
throttle(0)
log("parachute %s at %.0f m above the ground, %.0f m/s", vessel.parachute, vessel.terrain_altitude, vessel.speed)
wait_until(function() return vessel.terrain_altitude < 400 or vessel.situation ~= "flying" end)
use("Parachute")
wait_until(function() return vessel.situation ~= "flying" end)
log("%s at %s at %.1f m/s with %d parts", vessel.situation, vessel.body, vessel.speed, vessel.parts)
if vessel.situation ~= "landed" then fail("the lander did not come down whole: " .. vessel.situation) end
