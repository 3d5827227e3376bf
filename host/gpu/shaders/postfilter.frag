#version 450
// The post filter's full-screen passes, chosen by Pass.x: copies, blurs, palette lookups,
// depth alpha, the finish mask and blend, noise. Colours of 128/255 mean 1.0.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Second;
layout(set = 2, binding = 2) uniform sampler2D Third;
layout(set = 2, binding = 3) uniform sampler2D Lut;
layout(std140, set = 3, binding = 0) uniform PostUniforms {
    vec4 Pass;
    vec4 Step;
    vec4 Tint;
} u;

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 outColor;

const float kDouble = 1.9921875;

int Byte(float x)
{
    return int(clamp(x, 0.0, 1.0) * 255.0 + 0.5);
}

vec4 LutAt(int row, int index)
{
    return texelFetch(Lut, ivec2(clamp(index, 0, 255), row), 0);
}

vec4 Read(sampler2D s)
{
    return texelFetch(s, ivec2(gl_FragCoord.xy), 0);
}

void main()
{
    int mode = int(u.Pass.x + 0.5);
    int row = int(u.Pass.y + 0.5);
    if (mode == 1) {
        int n = int(u.Pass.z);
        float sigma = u.Pass.w;
        vec4 sum = texture(Source, vTexCoord);
        float weight = 1.0;
        for (int i = 1; i <= n; i += 2) {
            float w1 = exp(-float(i * i) / (2.0 * sigma * sigma));
            float w2 = exp(-float((i + 1) * (i + 1)) / (2.0 * sigma * sigma));
            float w = w1 + w2;
            vec2 offset = u.Step.xy * (float(i) * w1 + float(i + 1) * w2) / w;
            sum += (texture(Source, vTexCoord + offset) + texture(Source, vTexCoord - offset)) * w;
            weight += 2.0 * w;
        }
        outColor = clamp(sum / weight * vColor * u.Tint * kDouble, 0.0, 1.0);
    } else if (mode == 2) {
        vec4 c = Read(Source);
        vec3 rgb = LutAt(row, Byte(c.r)).rgb + LutAt(row + 1, Byte(c.g)).rgb + LutAt(row + 2, Byte(c.b)).rgb;
        outColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
    } else if (mode == 3) {
        float d = floor(Read(Source).x * 16777215.0 + 0.5);
        int i = d <= 65535.0 ? int(floor(d / 256.0)) : 255;
        outColor = vec4(0.0, 0.0, 0.0, clamp(LutAt(row, i).a * kDouble, 0.0, 1.0));
    } else if (mode == 4) {
        vec4 c = Read(Source);
        int i;
        if (u.Pass.z > 0.5)
            i = Byte(dot(c.rgb, c.rgb));
        else
            i = ((Byte(c.r) * 38) >> 7) + ((Byte(c.g) * 75) >> 7) + ((Byte(c.b) * 15) >> 7);
        outColor = vec4(LutAt(row, min(i, 255)).r);
    } else if (mode == 5) {
        vec4 c = Read(Source);
        float factor = u.Pass.z > 0.5 ? 0.5 : kDouble;
        vec3 rgb = c.rgb + (texture(Second, vTexCoord).rgb - c.rgb) * texture(Third, vTexCoord).r * factor;
        outColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
    } else if (mode == 6) {
        vec4 s = texture(Source, vTexCoord);
        outColor = vec4(clamp(s.rgb * vColor.rgb * u.Tint.rgb * kDouble, 0.0, 1.0),
                        clamp(s.a * vColor.a * u.Tint.a * 3.96881103515625, 0.0, 1.0));
    } else if (mode == 7) {
        vec2 st = u.Step.xy;
        vec4 sum = texture(Source, vTexCoord + vec2(-st.x, -st.y)) + texture(Source, vTexCoord + vec2(st.x, -st.y)) +
                   texture(Source, vTexCoord + vec2(-st.x, st.y)) + texture(Source, vTexCoord + vec2(st.x, st.y));
        outColor = clamp(sum * u.Step.z, 0.0, 1.0);
    } else {
        outColor = clamp(texture(Source, vTexCoord) * vColor * u.Tint * kDouble, 0.0, 1.0);
    }
}
