// Terrain chunks: pie slices from the body's centre (set 0: x along the circumference in turns,
// y 0 at the surface and 1 at the centre; set 1: direction from the centre, halved; set 2: slope
// term and the blend between surface textures A and B). Near the surface the two surface textures
// blend; below the surface layer the terrain band takes over (fading between _Min and _Max layer
// depths); the whole-body picture shows where its alpha passes _PlanetTextureCutout. Depth and
// slope shade the ground, then the distance fog mixes in.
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
  vec4 surface = mix(a, b, clamp(vUV2.y, 0.0, 1.0));
  vec4 band = texture(_TextureTerrain, vec2(along * _RepeatTerrain.x, depth * _RepeatTerrain.y));
  float layer = depth * _SurfaceSize;
  vec4 ground = mix(surface, band, smoothstep(_Min, max(_Max, _Min + 1e-4), layer));
  vec4 body = texture(_PlanetTexture, vUV1.xy + 0.5);
  if (body.a > _PlanetTextureCutout) ground = body;
  float shade = 1.0 - _ShadowIntensity * 0.5 * clamp(depth * _ShadowSize, 0.0, 1.0);
  float light = clamp(1.0 + vUV2.x * 4.0, 0.6, 1.3);
  vec3 lit = ground.rgb * shade * light * vColor.rgb;
  fragColor = vec4(mix(lit, _Fog.rgb, _Fog.a), vColor.a);
}
