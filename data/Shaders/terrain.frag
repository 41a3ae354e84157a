// Terrain chunks: pie slices from the body's centre (set 0: x along the circumference in turns,
// y 0 at the surface and 1 at the centre; set 1: direction from the centre, halved; set 2: slope
// term and the blend between surface textures A and B). Near the surface the two surface textures
// blend; below the surface layer the terrain band takes over (fading between _Min and _Max layer
// depths, but never within two pixels of the ground line); the whole-body picture shows where
// its alpha passes _PlanetTextureCutout. Depth and slope shade the ground, then the distance fog
// mixes in.
//! default _Min 0.5
//! default _Max 1
//! default _PlanetTextureCutout 2
uniform sampler2D _PlanetTexture;
uniform sampler2D _TextureA;
uniform sampler2D _TextureB;
uniform sampler2D _TextureTerrain;
uniform vec4 _RepeatA;
uniform vec4 _RepeatB;
uniform vec4 _RepeatTerrain;
uniform float _SurfaceSize;
uniform float _Min;
uniform float _Max;
uniform float _ShadowIntensity;
uniform float _ShadowSize;
uniform float _PlanetTextureCutout;
uniform vec4 _Fog;
in vec4 vColor;
in vec3 vUV0;
in vec3 vUV1;
in vec2 vUV2;
out vec4 fragColor;
void main() {
  float depth = clamp(vUV0.y, 0.0, 1.0);
  // The fan's centre vertex has x = 0; undo its pull so the surface coordinate is the same at every depth.
  float along = vUV0.x / max(1.0 - depth, 1e-6);
  vec4 a = texture(_TextureA, vec2(along * _RepeatA.x, depth * _RepeatA.y));
  vec4 b = texture(_TextureB, vec2(along * _RepeatB.x, depth * _RepeatB.y));
  // Firmer than a linear blend, so mixed ground reads as patches of A and B, not a muddle of both.
  vec4 surface = mix(a, b, smoothstep(0.3, 0.7, vUV2.y));
  vec4 band = texture(_TextureTerrain, vec2(along * _RepeatTerrain.x, depth * _RepeatTerrain.y));
  float layer = depth * _SurfaceSize;
  float toBand = smoothstep(_Min, max(_Max, _Min + 1e-4), layer);
  // Seen from afar the surface layer would be thinner than a pixel: keep it at least two pixels
  // thick so the ground line stays readable at every zoom.
  float pixels = layer / max(fwidth(layer), 1e-8);
  toBand = min(toBand, smoothstep(1.5, 2.5, pixels));
  vec4 ground = mix(surface, band, toBand);
  vec4 body = texture(_PlanetTexture, vUV1.xy + 0.5);
  if (body.a > _PlanetTextureCutout) ground = body;
  float shadow = clamp(depth * _ShadowSize, 0.0, 1.0);
  float shade = 1.0 - _ShadowIntensity * 0.5 * shadow;
  // Slopes are a property of the ground line: their light fades out within the shadow band, or it
  // would be smeared along the fan towards the centre vertex (which carries no slope).
  float light = 1.0 + clamp(vUV2.x * 0.8, -0.25, 0.25) * (1.0 - shadow);
  vec3 lit = ground.rgb * shade * light * vColor.rgb;
  fragColor = vec4(mix(lit, _Fog.rgb, _Fog.a), vColor.a);
}
