#pragma once

// A self-signed certificate for 127.0.0.1 and its key, for servers inside tests only.
namespace testcertificate {

constexpr char certificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBmjCCAUGgAwIBAgIUBtkGuN/yQ+2w+ijRp/NdPksM10cwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTEyMjIxNDA0NloYDzIxMjYxMDI5
MjE0MDQ2WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATcgeUMo2wffr0fOwYeBKKYjgNQzIxmnn+ZVstI1x5lTUh6LV+ZsYXK
nf8ilyXM30FP9gf2HrS5kdXq8kSJ/6LCo28wbTAdBgNVHQ4EFgQUbIj4wui71eka
RqVxiF+28zv34cMwHwYDVR0jBBgwFoAUbIj4wui71ekaRqVxiF+28zv34cMwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARgglsb2NhbGhvc3SHBH8AAAEwCgYIKoZI
zj0EAwIDRwAwRAIgPNKJCWywKa64yDI1/kKL3gokDuvyhB4/SMKfiBBhGrsCICXz
zPu9kgsqRFyK/wQo0gUx+4XK3PBTv9Aq2ZboE8uH
-----END CERTIFICATE-----
)";

constexpr char key[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgZE6R69bbT6Lhy553
FQWPzV1DNesQudA6NwpndBxXGvGhRANCAATcgeUMo2wffr0fOwYeBKKYjgNQzIxm
nn+ZVstI1x5lTUh6LV+ZsYXKnf8ilyXM30FP9gf2HrS5kdXq8kSJ/6LC
-----END PRIVATE KEY-----
)";

} // namespace testcertificate
