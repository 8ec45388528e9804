// The refresh token the service has refused in this run. It is not offered again: every renewal
// with it would be refused too. A new grant (the next sign-in) or a sign-out forgets it.
let refused: string | undefined;

export const refuseRefreshToken = (token: string) => {
  refused = token;
};

export const isRefusedRefreshToken = (token: string) => token === refused;

export const forgetRefusedRefreshToken = () => {
  refused = undefined;
};
