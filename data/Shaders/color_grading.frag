// Post-processing colour grading of the flight view: a colour multiplier, a hue shift in degrees,
// saturation (0 grey, 1 unchanged) and contrast around middle grey, folded into one affine map by
// the vertex stage. The defaults change nothing. The picture is read texel for texel (it has the
// size of what it is drawn into), without filtering, and laid over the background in the quad's
// vertex colours first (transparent black when the camera has none): the picture is premultiplied,
// as alpha blending onto a transparent start leaves it.
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV0;
flat in mat3 vGrade;
flat in vec3 vOffset;
out vec4 fragColor;
void main() {
  vec4 w = texelFetch(_MainTex, ivec2(vUV0 * vec2(textureSize(_MainTex, 0))), 0);
  vec3 c = w.rgb + (1.0 - w.a) * vColor.rgb;
  fragColor = vec4(clamp(vGrade * c + vOffset, 0.0, 1.0), 1.0);
}
