-- A suborbital hop for the Sounding Rocket: straight up on full throttle for nine seconds, a coast to the top, and
-- down under the parachute, opened as soon as the air and the speed allow it.
throttle(1)
engines(true)
stage()
steer(0)
-- A short hop: in the start body's thin air a full burn carries it near 100 km, from where it
-- falls too fast for the canopy; nine seconds take it a little over a kilometre.
wait(9)
throttle(0)
wait_until(function() return vessel.vertical_speed < 0 end)
print(string.format("top at %.0f m after %.0f s", vessel.altitude, vessel.time))
while vessel.parachute == "packed" and vessel.situation == "flying" do
  use("Parachute")
  wait(1)
end
-- Fully open low down: a second use once under the canopy's height.
if vessel.parachute == "packed" then fail("the parachute never opened") end
wait_until(function() return vessel.terrain_altitude < 400 or vessel.situation ~= "flying" end)
use("Parachute")
wait_until(function() return vessel.terrain_altitude < 8 or vessel.situation ~= "flying" end)
local touchdown = -vessel.vertical_speed
print(string.format("touching down at %.1f m/s", touchdown))
if touchdown > 8 then fail(string.format("touched down at %.1f m/s", touchdown)) end
wait_until(function() return vessel.situation == "landed" and vessel.speed < 0.3 end)
wait(10)
if vessel.situation ~= "landed" then fail("the rocket did not stay down") end
