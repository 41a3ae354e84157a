-- Docks the controlled vessel with the nearest vessel that has a free docking port, by RCS alone.
-- The two free ports must already face each other (the ports snap the last quarter turn), and the
-- other vessel must be within a kilometre. The ports' own pull closes the last metres.
local other
for _, v in ipairs(vessels()) do
  if v.docking_port and v.distance < 1000 then
    other = v
    break
  end
end
if not other then fail("no vessel with a free docking port within 1 km") end
target(other.number)
wait(0)  -- the target's readings come with the next step
if not target.port_x then fail("this vessel has no free docking port") end
print(string.format("docking with vessel %d: ports %.1f m apart", other.number, target.port_distance))

local function clamp(x, low, high) return math.max(low, math.min(high, x)) end

rcs(true)
steer()  -- hold still: a turn of this vessel would swing its port off the line
local deadline = vessel.time + 900
while target.name do  -- the target is gone once it is part of this vessel
  if vessel.time > deadline then fail("not docked after 15 minutes") end
  local x, y = target.port_x, target.port_y
  -- The other port should come sideways onto this port's line, and along it only once it is
  -- nearly there: up to 1.5 m/s far out, 0.2 m/s over the last metres.
  local wx = clamp(-0.3 * x, -1, 1)
  local along = math.abs(x) < 0.25 and clamp(0.1 + 0.15 * math.abs(y), 0, 1.5) or 0.05
  local wy = y > 0 and -along or along
  -- Push this vessel against the difference (the target moves the other way relative to it).
  local ex, ey = wx - target.vx, wy - target.vy
  if ex * ex + ey * ey > 0.0025 then translate(-ex, -ey) else translate() end
  wait(0)
end
translate()
rcs(false)
print("docked")
