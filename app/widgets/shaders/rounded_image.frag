#version 440
// A picture clipped to a rounded box, antialiased at the edge: the box's
// coordinates map to the picture through `crop` (offset, scale), so a
// picture that covers the box is cut to it and one that fits it leaves its
// margins empty.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize;
    vec4 crop;
    float radius;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = crop.xy + qt_TexCoord0 * crop.zw;
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    // Signed distance to the rounded box, in the item's pixels.
    vec2 half_ = boxSize * 0.5;
    vec2 q = abs(qt_TexCoord0 * boxSize - half_) - (half_ - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance / max(fwidth(distance), 1e-4), 0.0, 1.0);
    fragColor = texture(source, uv) * (coverage * inside.x * inside.y * qt_Opacity);
}
