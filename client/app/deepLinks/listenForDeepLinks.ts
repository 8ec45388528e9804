import { unlisten } from '../../core/host/bridge';
import { onDeepLinkAppEvent, onDeepLinkServiceEvent } from '../../core/host/deepLinkEvents';
import { redactLinks } from './redactLink';

// Listens to both deep-link events, logging each link without its tokens. Gives a function that
// stops listening.
export function listenForDeepLinks(onLink: (payload: unknown) => void): () => void {
  const registrations = [
    onDeepLinkServiceEvent((payload) => {
      console.log('Deep link opened:', redactLinks(payload));
      onLink(payload);
    }),
    onDeepLinkAppEvent((payload) => {
      console.log('Deep link received while app was running:', redactLinks(payload));
      onLink(payload);
    }),
  ];
  const settled = Promise.allSettled(registrations).then((results) => {
    for (const result of results) {
      if (result.status === 'rejected') console.error('Не удалось подписаться на ссылки:', result.reason);
    }
    return results;
  });
  return () => {
    void settled.then((results) => {
      for (const result of results) if (result.status === 'fulfilled') unlisten(result.value);
    });
  };
}
