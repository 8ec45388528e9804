import { useEffect, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { textOf } from '../../core/records/emptyValues';

// The address of the outside player for the title: the service's whole answer. An answer for a
// title that is no longer current is dropped; a failure leaves no address.
export function useFrameAddress(titleId: number | null): string {
  const [address, setAddress] = useState({ titleId: null as number | null, value: '' });
  useEffect(() => {
    if (titleId === null) return;
    let current = true;
    ApiClient.get(`videos/kodiklink/${encodeURIComponent(titleId)}`)
      .then((answer) => {
        if (current) setAddress({ titleId, value: textOf(answer).trim() });
      })
      .catch((error: unknown) => console.error('Не удалось получить адрес плеера Kodik:', error));
    return () => {
      current = false;
    };
  }, [titleId]);
  return address.titleId === titleId ? address.value : '';
}
